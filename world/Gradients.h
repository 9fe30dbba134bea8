#pragma once

class Petri;

// One diffusion step of every gradient layer: each site takes the mean of
// its four direct neighbours (its own value does not count), and values
// below 0.0001 are dropped so that a layer fades out unless it is fed. All
// sites are updated from the same old values. The program's iteration
// driver and the command-line runner both call it after every iteration.
void smoothGradients(Petri& world);
