// Temporary do-nothing definitions of the world steps that are still being
// written (mitosis, presumed frames and migration, gradients). Each one
// moves to its own file as it is built, and is deleted here at that time.

#include "world/Petri.h"
