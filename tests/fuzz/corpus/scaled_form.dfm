object Form1: TForm1
  ClientWidth = 170
  ClientHeight = 284
  BorderStyle = bsSingle
  BorderIcons = [biSystemMenu, biMinimize]
  Font.Name = 'MS Sans Serif'
  Font.Style = [fsBold]
  OnCreate = FormCreate
  PixelsPerInch = 96
  TextHeight = 26
  object Label1: TLabel
    Left = 56
    Top = 32
  end
  object Label2: TLabel
  end
  object Button1: TButton
  end
  object Timer1: TTimer
  end
  object XPManifest1: TXPManifest
  end
end
