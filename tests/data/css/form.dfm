object Form1: TForm1
  Color = clBtnFace
  Font.Color = clWindowText
  object Shape1: TShape
    Brush.Color = $00FF8040
    Pen.Color = clRed
  end
end
