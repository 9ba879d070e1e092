; The Windows installer, built by makensis from the program that the build
; made: makensis -DEXE=… -DOUTFILE=… -DARCH=win64|win32 -DVERSION=…
; -DICON=… turlikon.nsi
; It installs the program for every user, with a Start-menu entry and an
; uninstaller, and registers it under Add/Remove Programs; /S installs and
; uninstalls silently. In the system's language, Polish or English, with
; the pages Windows users know and the system's visual styles.
; The 64-bit and the 32-bit program can be installed side by side: each has
; its own folder, shortcut and entry, and the 32-bit one says so in its name.
Unicode true
!include MUI2.nsh
!include FileFunc.nsh
!include LogicLib.nsh

!if ${ARCH} == win64
    Target amd64-unicode
    !define PROGRAMS "$PROGRAMFILES64"
    !define TITLE "Turlikon"
!else
    Target x86-unicode
    !define PROGRAMS "$PROGRAMFILES"
    !define TITLE "Turlikon (32-bit)"
!endif
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${TITLE}"
!define SHORTCUT "$SMPROGRAMS\${TITLE}.lnk"

Name "${TITLE} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "${PROGRAMS}\Turlikon"
RequestExecutionLevel admin
XPStyle on
ManifestDPIAware true
SetCompressor /SOLID lzma
ShowInstDetails nevershow
ShowUninstDetails nevershow
BrandingText " "
; The same installer from the same program: no file times in it.
SetDateSave off

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\turlikon.exe"
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
; The first is the one for a system in neither language.
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "Polish"

LangString Running ${LANG_ENGLISH} "Turlikon is running. Close it, then choose Retry."
LangString Running ${LANG_POLISH} "Turlikon jest uruchomiony. Zamknij go i wybierz Ponów."

Function .onInit
    !if ${ARCH} == win64
        SetRegView 64
    !endif
    SetShellVarContext all
FunctionEnd

Function un.onInit
    !if ${ARCH} == win64
        SetRegView 64
    !endif
    SetShellVarContext all
FunctionEnd

Section
    ; The folders above the program's that this install makes: its
    ; uninstaller removes them again, and none that was there before.
    StrCpy $0 0
    StrCpy $1 "$INSTDIR"
    ${Do}
        ${GetParent} "$1" $1
        ${If} $1 == ""
        ${OrIf} ${FileExists} "$1\*.*"
            ${Break}
        ${EndIf}
        IntOp $0 $0 + 1
    ${Loop}
    ; Over an install of its own, the count of that install stands.
    ReadRegDWORD $2 HKLM "${UNINSTALL_KEY}" "ParentsMade"
    ${If} ${FileExists} "$INSTDIR\uninstall.exe"
        StrCpy $0 $2
    ${EndIf}
    SetOutPath "$INSTDIR"
    File "/oname=turlikon.exe" "${EXE}"
    WriteUninstaller "$INSTDIR\uninstall.exe"
    CreateShortcut "${SHORTCUT}" "$INSTDIR\turlikon.exe"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${TITLE}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "Turlikon"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\turlikon.exe"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "ParentsMade" $0
SectionEnd

Section "Uninstall"
    ; Windows refuses to delete a running program's file: until it can,
    ; nothing else is removed. Silently, the uninstall ends there.
    retry:
    ClearErrors
    Delete "$INSTDIR\turlikon.exe"
    IfErrors 0 removed
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$(Running)" /SD IDCANCEL IDRETRY retry
    SetErrorLevel 2
    Abort "$(Running)"
    removed:
    ReadRegDWORD $0 HKLM "${UNINSTALL_KEY}" "ParentsMade"
    Delete "${SHORTCUT}"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    StrCpy $1 "$INSTDIR"
    ${While} $0 > 0
        ${GetParent} "$1" $1
        RMDir "$1"
        IntOp $0 $0 - 1
    ${EndWhile}
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
