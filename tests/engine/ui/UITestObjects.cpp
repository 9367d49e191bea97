// Registration of the UI tests' recording components.

#include "engine/ui/UITestObjects.h"

namespace ui_test {

REGISTER_COMPONENT(UITestTarget, "UITestTarget") {
    t.Op("Hit", &UITestTarget::Hit);
    t.Op("Say", &UITestTarget::Say);
    t.Op("Count", &UITestTarget::Count);
    t.Op("Scale", &UITestTarget::Scale);
    t.Op("Toggle", &UITestTarget::Toggle);
}

REGISTER_COMPONENT(UITestHandler, "UITestHandler") {}

}  // namespace ui_test
