object Form1: TForm1
  Caption = 'Test'
  TextHeight = 13
  object Label1: TLabel
    Caption = 'It''s ' + #261 + 'x'
    Font.Height = -16
    ParentFont = False
  end
  object Label2: TLabel
    Color = clBtnHighlight
    ParentColor = False
  end
  object Button1: TButton
    OnClick = Button1Click
    TabOrder = 0
  end
  object Timer1: TTimer
    Enabled = False
    Interval = 1
    OnTimer = Timer1Timer
  end
  object XPManifest1: TXPManifest
  end
end
