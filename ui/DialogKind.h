#pragma once

// What the load and save dialogs are opened for; it sets their titles, the
// file-name hint and the extension the file list shows. The values are the
// numbers the controller passed before this type existed.
enum class DialogKind {
    Rules = 0,       // rule files, ".zvr"
    FieldImage = 1,  // field images, ".png"
    Dish = 2,        // whole dishes, ".zvw"
};
