#pragma once

// The version of this zvr: the project's version and, when it was built from
// a git checkout, `git describe` of that checkout at build time.
const char* zvrVersion();
