# The sorting index against iteration, one line per membrane flux, from a
# table of zvr collect made of runs with --measures:
#   zvr sweep --out flux --set flux=4,10,25 --seeds 1 --grid 20 20 \
#       --iterations 3000 --every 100 --measures --engine parallel
#   zvr collect flux --output flux.csv
#   gnuplot -e "table='flux.csv'; fluxes='4 10 25'; picture='sorting-index.png'" examples/sorting-index.gp
if (!exists("table")) table = 'flux.csv'
if (!exists("fluxes")) fluxes = '4 10 25'
if (!exists("picture")) picture = 'sorting-index.png'

set terminal pngcairo size 800,500 font 'DejaVu Sans,11'
set output picture
set datafile separator ','
set title 'Blue/Yellow demo, 20 x 20 cells on 320 x 320 sites'
set xlabel 'iteration'
set ylabel 'sorting index S = 1 - h / h_{rand}'
set yrange [0:1]
set key bottom right title 'membrane flux'
set grid
plot for [f in fluxes] table using (column('iteration')):(strcol('flux') eq f ? column('sorting_index') : NaN) \
     with linespoints pointtype 7 pointsize 0.6 title f
