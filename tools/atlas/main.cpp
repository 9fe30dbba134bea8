// Writes the widget theme image: zorvane_atlas <output.png>
#include "tools/atlas/ThemeAtlas.h"

#include <iostream>

// Exit status 2 for a wrong argument count, 1 when the image cannot be saved, and 0 once it is
// written.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: zorvane_atlas <output.png>\n";
        return 2;
    }
    ThemeAtlas atlas;
    atlas.paintAll();
    if (!atlas.canvas().save(argv[1])) {
        std::cerr << "cannot write " << argv[1] << "\n";
        return 1;
    }
    return 0;
}
