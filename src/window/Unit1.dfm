object Form1: TForm1
  Left = 233
  Top = 236
  ClientWidth = 170
  ClientHeight = 284
  Caption = 'Turlikon'
  BorderStyle = bsSingle
  BorderIcons = [biSystemMenu]
  Color = clBtnFace
  Font.Name = 'MS Sans Serif'
  Font.Height = -11
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Style = []
  OldCreateOrder = False
  OnCreate = FormCreate
  PixelsPerInch = 96
  TextHeight = 13
  object Label1: TLabel
    Left = 56
    Top = 32
    Width = 53
    Height = 107
    Caption = '0'
    Font.Charset = EASTEUROPE_CHARSET
    Font.Color = clWindowText
    Font.Height = -96
    Font.Name = 'Arial'
    Font.Style = []
    ParentFont = False
  end
  object Label2: TLabel
    Left = 40
    Top = 8
    Width = 88
    Height = 18
    Caption = 'Turlikon'
    Color = clBtnHighlight
    Font.Charset = EASTEUROPE_CHARSET
    Font.Color = clWindowText
    Font.Height = -16
    Font.Name = 'Arial'
    Font.Style = []
    ParentColor = False
    ParentFont = False
  end
  object Label3: TLabel
    Left = 120
    Top = 264
    Width = 35
    Height = 14
    Caption = '[About]'
    Font.Charset = EASTEUROPE_CHARSET
    Font.Color = clWindowText
    Font.Height = -11
    Font.Name = 'Arial'
    Font.Style = []
    ParentFont = False
    OnClick = Label3Click
  end
  object Button2: TButton
    Left = 8
    Top = 152
    Width = 153
    Height = 49
    Caption = 'Start'
    TabOrder = 0
    OnClick = Button2Click
  end
  object Button1: TButton
    Left = 8
    Top = 208
    Width = 153
    Height = 49
    Caption = 'Stop'
    TabOrder = 1
    OnClick = Button1Click
  end
  object Timer1: TTimer
    Enabled = False
    Interval = 1
    OnTimer = Timer1Timer
    Left = 16
    Top = 56
  end
  object XPManifest1: TXPManifest
    Left = 16
    Top = 88
  end
end
