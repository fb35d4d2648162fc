#pragma once

#include <string_view>

namespace brindle {
class Engine;
}

namespace brindle::test {

// What the launch screens expect around them: the four settings they read
// (download page, store listing, package and content URLs on loopback), the
// two canvases and a timer manager. apkURL ends in apkName.
void SetUpLaunchScreenScene(Engine& engine, std::string_view apkName);

}  // namespace brindle::test
