#pragma once

class MoxiViewRegistry;

/// Fills the registry with the promotion panels, the privacy dialogs, the rating and customer service, and their calls.
void registerServiceViews(MoxiViewRegistry& registry);
