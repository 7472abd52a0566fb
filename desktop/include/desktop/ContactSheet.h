#pragma once

#include <string>
#include <vector>

namespace desktop {

/// How a contact sheet lays out its pictures.
struct ContactSheetLayout {
    int columns = 4;
    int thumbWidth = 270; ///< each picture is scaled to this width, keeping its proportions
    int gap = 12;         ///< pixels around and between the pictures
};

/// Puts screenshots side by side in one PNG, row by row in the order given, so a whole run can
/// be seen at a glance. A file that cannot be read is logged and left as a grey cell. False
/// (with `error`) when there is no file to show or the sheet cannot be written.
bool writeContactSheet(const std::vector<std::string>& files, const std::string& out, const ContactSheetLayout& layout,
                       std::string& error);

} // namespace desktop
