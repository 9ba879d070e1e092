object Form1: TForm1
  Caption = #65#66
  TextHeight = 13
end
