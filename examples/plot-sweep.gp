# Plots the heterotypic share of cell-cell membranes (the part of the
# membranes between cells that lies between cells of different states)
# against the flux, one line per seed, at one iteration, from the table that
# `zvr collect` writes. Run it with gnuplot (Debian package gnuplot-nox):
#
#   gnuplot -e "table='sweep.csv'; iteration=3000; seeds='1 2 3'; output='sweep.png'" plot-sweep.gp
#
# table, iteration, seeds and output may be left out; the defaults are below.
if (!exists("table")) table = 'sweep.csv'
if (!exists("iteration")) iteration = 3000
if (!exists("seeds")) seeds = '1 2 3'
if (!exists("output")) output = 'sweep.png'

set datafile separator comma
set datafile columnheaders
set datafile missing NaN
set terminal pngcairo size 720,480 font 'DejaVu Sans,11'
set output output
set title sprintf('Iteration %d of each run', iteration)
set xlabel 'flux'
set ylabel 'heterotypic share of cell-cell membranes'
set yrange [0:*]
set key top right title 'seed'
set grid

# Rows of other iterations and other seeds become NaN, which counts as
# missing (not as a break in the line), and "smooth unique" joins the
# remaining points in order of the flux.
plot for [seed in seeds] table \
    using (column("flux")):((column("iteration") == iteration && column("seed") == seed + 0) \
                            ? column("heterotypic_share") : NaN) \
    smooth unique with linespoints pointtype 7 title seed
