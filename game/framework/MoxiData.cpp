/*
 * Gives access to the one state record and splits strings without touching it.
 */
#include "framework/MoxiData.h"

MoxiData& MoxiData::getInstance() { return MoxiInstance<MoxiData>::get(); }

std::vector<std::string> MoxiData::getStringVector(std::string text, std::string separator) {
    std::vector<std::string> pieces;
    if (separator.empty()) {
        if (!text.empty()) pieces.push_back(std::move(text));
        return pieces;
    }
    std::string::size_type start = 0;
    for (auto found = text.find(separator, start); found != std::string::npos; found = text.find(separator, start)) {
        pieces.push_back(text.substr(start, found - start));
        start = found + separator.size();
    }
    // Splitting "a,b," at "," leaves start at 4, the text's size, so no empty last piece is added.
    if (start < text.size()) pieces.push_back(text.substr(start));
    return pieces;
}
