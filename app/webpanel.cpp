// The web panel in a build without a browser: it only keeps the address.

#include "webpanel.h"

#ifndef TALVERO_HAS_WEBENGINE

WebPanelFactory DefaultWebPanelFactory() {
    return [](QWidget*) { return std::make_unique<RecordingWebPanel>(); };
}

void PrepareWebPanelBeforeApplication() {}

#endif
