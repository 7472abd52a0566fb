#include "framework/MoxiSingleton.h"

#include <algorithm>
#include <vector>

namespace {

std::vector<MoxiSingletons::Reset>& resets() {
    static auto* list = new std::vector<MoxiSingletons::Reset>();
    return *list;
}

} // namespace

void MoxiSingletons::add(Reset reset) {
    auto& list = resets();
    if (std::find(list.begin(), list.end(), reset) == list.end()) list.push_back(reset);
}

void MoxiSingletons::resetAll() {
    // What a reset makes anew (a layer's clean-up asking for a manager) is fresh already; it is
    // listed again for the next reset.
    std::vector<Reset> list;
    list.swap(resets());
    for (auto it = list.rbegin(); it != list.rend(); ++it) (*it)();
}
