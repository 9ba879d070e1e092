; The Windows installer, built by makensis from the program that the build
; made: makensis -DEXE=… -DOUTFILE=… -DARCH=win64|win32 -DVERSION=… turlikon.nsi
; It installs the program for every user, with a Start-menu entry and an
; uninstaller, and registers it under Add/Remove Programs; /S installs and
; uninstalls silently.
Unicode true
!if ${ARCH} == win64
    Target amd64-unicode
    !define PROGRAMS "$PROGRAMFILES64"
!else
    Target x86-unicode
    !define PROGRAMS "$PROGRAMFILES"
!endif
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Turlikon"

Name "Turlikon ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "${PROGRAMS}\Turlikon"
RequestExecutionLevel admin
SetCompressor /SOLID lzma
ShowInstDetails nevershow
ShowUninstDetails nevershow
; The same installer from the same program: no file times in it.
SetDateSave off

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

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
    SetOutPath "$INSTDIR"
    File "/oname=turlikon.exe" "${EXE}"
    WriteUninstaller "$INSTDIR\uninstall.exe"
    CreateShortcut "$SMPROGRAMS\Turlikon.lnk" "$INSTDIR\turlikon.exe"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Turlikon"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "Turlikon"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\turlikon.exe"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
    Delete "$SMPROGRAMS\Turlikon.lnk"
    Delete "$INSTDIR\turlikon.exe"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
