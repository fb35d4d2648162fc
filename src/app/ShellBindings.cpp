#include "app/ShellBindings.h"

#include "app/ConnManagerBindings.h"
#include "app/HotFixManagerBindings.h"
#include "app/UtilsManifestBindings.h"
#include "assets/AudioManagerBindings.h"
#include "assets/LoadManagerBindings.h"
#include "assets/TimerManagerBindings.h"
#include "assets/UtilsTimeBindings.h"
#include "launch/GameLaunchBindings.h"
#include "native/NativeBindings.h"
#include "scripthost/ScriptCatalogue.h"
#include "ui/ChildToolsBindings.h"
#include "ui/FrameAnimationBindings.h"
#include "ui/LayoutGroupBindings.h"
#include "ui/PanelAnimatorBindings.h"
#include "ui/PanelWordBindings.h"
#include "ui/LoopScrollViewBindings.h"
#include "ui/MyButtonBindings.h"
#include "ui/MyScrollRectBindings.h"
#include "ui/MySliderBindings.h"
#include "ui/ScreenShotBindings.h"
#include "ui/UiBindings.h"

namespace brindle {

void ShellBindings::Register() {
    // The host's own bindings first (once per process): component kinds
    // registered later are asked first, so the kinds from above, some of
    // which derive from the platform's, are asked before those.
    ScriptCatalogue::RegisterDelegate();
    // THE LIST: append a subsystem's XxxBindings::Register() here.
    ConnManagerBindings::Register();
    HotFixManagerBindings::Register();
    GameLaunchBindings::Register();
    TimerManagerBindings::Register();
    UtilsTimeBindings::Register();
    ChildToolsBindings::Register();
    FrameAnimationBindings::Register();
    LayoutGroupBindings::Register();
    PanelAnimatorBindings::Register();
    PanelWordBindings::Register();
    UiBindings::Register();
    ScreenShotBindings::Register();
    UtilsManifestBindings::Register();
    LoopScrollViewBindings::Register();
    MyButtonBindings::Register();
    MyScrollRectBindings::Register();
    MySliderBindings::Register();
    NativeBindings::Register();
    LoadManagerBindings::Register();
    AudioManagerBindings::Register();
}

}  // namespace brindle
