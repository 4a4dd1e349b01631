# Charts of the kinds that plotting programs export: every one is written once as an enhanced
# metafile by gnuplot itself, once as SVG, which an office program turns into WMF and EMF, and
# once as EPS, which pstoedit turns into EMF.
# Called by make-corpus.sh with the variables term (emf, svg or eps) and dir (the output folder).
# Umlauts in each terminal's own encoding: Windows-1252 in the metafile, UTF-8 in the SVG,
# ISO 8859-1 (the same bytes for these) in the EPS.
if (term eq "emf") set encoding cp1252
if (term eq "svg") set encoding utf8
if (term eq "eps") set encoding iso_8859_1
umlauts = (term ne "svg") ? "\304\326\334 \344\366\374 \337" : "\303\204\303\226\303\234 \303\244\303\266\303\274 \303\237"
set samples 200
name(n) = sprintf("%s/chart-%02d.%s", dir, n, term)
if (term eq "emf") set terminal emf color solid enhanced font "Arial,12" size 800,600
if (term eq "svg") set terminal svg enhanced font "Arial,12" size 800,600
if (term eq "eps") set terminal postscript eps color enhanced font "Helvetica,12" size 8,6

set output name(1)
set title "Temperatures over the year"; set xlabel "Month"; set ylabel "Degrees Celsius"; set grid
plot sin(x)*10+12 title "Berlin" with lines lw 2, cos(x)*8+10 title "Rome" with linespoints
reset

set output name(2)
set style data histograms; set style fill solid 1.0 border -1; set boxwidth 0.9
set title "Sales per quarter"; set ylabel "Units"; set yrange [0:*]
plot '-' using 2:xtic(1) title "2025", '' using 2 title "2026"
Q1 120
Q2 180
Q3 150
Q4 210
e
Q1 130
Q2 160
Q3 190
Q4 230
e
reset

set output name(3)
set style fill pattern 2 border; set title "Filled curves"
plot [0:10] sin(x)+2 with filledcurves x1 title "area", cos(x)+1 with filledcurves x1 title "second"
reset

set output name(4)
set title "Scatter"; set key left top box
set xlabel "x"; set ylabel "y" rotate by 90
plot [0:10] '+' using 1:(sin($1)*$1) with points pt 7 ps 1.5 title "dots", '+' using 1:(cos($1)*5) with points pt 5 title "squares"
reset

set output name(5)
set logscale y; set title "Logarithmic axis"; set format y "10^{%L}"
plot [1:20] exp(x) title "e^x" lw 3, x**3 title "x^3" dt 2 lw 2
reset

set output name(6)
set polar; set size square; set title "Polar"; unset border; set grid polar
plot [0:2*pi] 1+cos(3*t) title "rose" lw 2
reset

set output name(7)
set title "Surface"; set isosamples 30; set hidden3d
splot sin(sqrt(x**2+y**2))/sqrt(x**2+y**2) title "sinc"
reset

set output name(8)
set title "Colour map"; set pm3d map; set isosamples 40; set palette rgbformulae 33,13,10
splot [-3:3][-3:3] exp(-x**2-y**2) title ""
reset

set output name(9)
set title "Error bars"; set xrange [0:6]
plot '-' using 1:2:3 with yerrorbars title "measured" pt 7, '' using 1:2 with lines title "model"
1 2 0.3
2 3.5 0.4
3 3.2 0.2
4 5.1 0.6
5 5.5 0.3
e
1 2.1
2 3.0
3 3.8
4 4.7
5 5.6
e
reset

set output name(10)
set title "Labels turned by 45 degrees"; set xtics rotate by 45 right
set style data histograms; set style fill solid 0.6
plot '-' using 2:xtic(1) title "count"
January 3
February 5
March 2
April 7
May 6
June 4
e
reset

set output name(11)
set multiplot layout 2,2 title "Four panels"
plot sin(x) title "sin"
plot cos(x) title "cos"
plot tan(x) title "tan"
plot x**2 title "square"
unset multiplot
reset

set output name(12)
set title "Boxes with borders"; set style fill solid 0.3 border lc rgb "black"; set boxwidth 0.5
plot [0:6][0:*] '-' with boxes title "a", '' with boxes title "b"
1 3
3 4
5 2
e
2 2
4 5
e
reset

set output name(13)
set title "Objects"; unset key
set object 1 circle at 0,0 size 1 fc rgb "red" fs solid
set object 2 rectangle from 1,1 to 3,2 fc rgb "blue" fs solid 0.5
set object 3 polygon from -2,-1 to -1,-2 to -3,-2 to -2,-1 fc rgb "green" fs solid
set arrow from -3,2 to 2,-1 head filled lw 2
set label "a note" at -2.5,1.5 rotate by 30
plot [-4:4][-3:3] NaN
reset

set output name(14)
set title "Dashed lines"
plot [0:10] x dt 1 title "solid", x+1 dt 2 title "dash", x+2 dt 3 title "dot", x+3 dt 4 title "dash dot", x+4 dt 5 title "dash dot dot"
reset

set output name(15)
set title "Image"; unset key
plot '++' using 1:2:(sin($1)*cos($2)) with image
reset

set output name(16)
set title "Candlesticks"; set xrange [0:7]; set boxwidth 0.4
plot '-' using 1:2:3:4:5 with candlesticks title "price" whiskerbars
1 10 8 14 12
2 12 10 15 11
3 11 9 16 15
4 15 13 18 14
5 14 12 17 16
6 16 14 19 18
e
reset

set output name(17)
set title "Large text" font "Arial,24"; set xlabel "horizontal axis" font "Times New Roman,18"
set ylabel "vertical axis" font "Courier New,16"
plot [0:1] x title "identity"
reset

set output name(18)
set title "Steps and impulses"
plot [0:10] '+' using 1:(floor($1)) with steps title "steps", '+' using 1:(sin($1)*3) with impulses title "impulses"
reset

set output name(19)
set title "Parametric"; set parametric; set size ratio -1
plot [0:2*pi] sin(3*t), cos(2*t) title "Lissajous" lw 2
reset

set output name(20)
set title "Vectors"; set xrange [-3:3]; set yrange [-3:3]
plot '++' every 4:4 using 1:2:(-$2/5):($1/5) with vectors head filled title "field"
reset

set output name(21)
set title "Stacked"; set style data histograms; set style histogram rowstacked; set style fill solid border -1
plot '-' using 2:xtic(1) title "a", '' using 2 title "b", '' using 2 title "c"
x 1
y 2
z 3
e
x 2
y 1
z 2
e
x 3
y 3
z 1
e
reset

set output name(22)
set title "Keys outside"; set key outside right top vertical
plot for [i=1:8] sin(x+i/2.0) title sprintf("series %d", i)
reset

set output name(23)
set title "Contours"; set contour base; set view map; unset surface; set cntrparam levels 10; set isosamples 40
splot [-2:2][-2:2] x**2-y**2 title ""
reset

set output name(24)
set title "Filled between"; set style fill transparent solid 0.4
plot [0:10] '+' using 1:(sin($1)):(sin($1)+1) with filledcurves title "band", sin(x) lw 2 title "line"
reset

set output name(25)
set title "Text: ".umlauts.", subscripts H_2O, x^2"; set label "centred" at 0,0 center; set label "right" at 5,5 right
plot [-10:10][-10:10] NaN notitle
reset

set output name(26)
set title "Pie"; unset key; unset border; unset tics; set size square
set object 1 circle at 0,0 size 1 arc [0:120] fc rgb "red" fs solid
set object 2 circle at 0,0 size 1 arc [120:200] fc rgb "blue" fs solid
set object 3 circle at 0,0 size 1 arc [200:360] fc rgb "orange" fs solid
set label "40%" at 0.4,0.4 center; set label "22%" at -0.5,0.2 center; set label "38%" at 0,-0.5 center
plot [-1.2:1.2][-1.2:1.2] NaN notitle
reset

set output name(27)
set title "Box plot"; set style fill solid 0.25 border -1; set style boxplot outliers pointtype 7
set style data boxplot; set xtics ("A" 1, "B" 2)
plot '+' using (1):(sin($1*7)*3+5) title "A", '+' using (2):(cos($1*5)*2+4) title "B"
reset

set output name(28)
set title "Labels along a curve"; unset key
plot [0:10] '+' every 20 using 1:(sin($1)):(sprintf("%.1f", sin($1))) with labels rotate by 60 offset 0,1, sin(x) lw 2
reset

set output name(29)
set title "Fill patterns"; unset key; set style fill pattern border; set boxwidth 0.8
set xrange [0:8]; set yrange [0:2]
plot for [i=0:7] '-' using ($1+i):2 with boxes fs pattern i
0.5 1.5
e
0.5 1.5
e
0.5 1.5
e
0.5 1.5
e
0.5 1.5
e
0.5 1.5
e
0.5 1.5
e
0.5 1.5
e
reset

set output name(30)
set title "Heat map"; unset key; set view map
splot '++' using 1:2:(sin($1)*cos($2)) with image
reset

set output name(31)
set title "Thick lines"; set key bottom right
plot [0:10] sin(x) lw 6 title "six", cos(x) lw 12 title "twelve"
reset

set output name(32)
set title "Financial bars"; set xrange [0:7]
plot '-' using 1:2:3:4:5 with financebars title "open high low close"
1 10 8 14 12
2 12 10 15 11
3 11 9 16 15
4 15 13 18 14
5 14 12 17 16
6 16 14 19 18
e
reset

set output name(33)
set title "Rotated titles"; set xlabel "x turned" rotate by 10; set ylabel "y turned" rotate by -90
set y2label "second axis"; set y2tics
plot [0:5] x**2 title "square" axes x1y1, sqrt(x) title "root" axes x1y2
reset

set output name(34)
set title "Circles"; unset key
plot '++' every 6:6 using 1:2:(0.3) with circles fill solid 0.5
reset

set output name(35)
set title "Many points"; set samples 2000; unset key
plot [0:100] sin(x)*x with points pt 1 ps 0.5
reset
