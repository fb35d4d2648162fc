#pragma once

#include <mono/metadata/object-forward.h>

#include "platform/engine/FrameTask.h"
#include "scripthost/ScriptHandle.h"

namespace brindle {

class SceneNode;

// Runs a script iterator (System.Collections.IEnumerator) as a FrameTask on a
// node: each step advances it once and waits for what it yielded (the next
// frame, seconds of game time, or the end of the frame). It ends when the
// iterator does, when a step throws (logged), or with the node.
class ScriptRoutine {
public:
    // The task's ref, for SceneNode::StopTask; an empty ref when routine is null.
    static TaskRef Start(SceneNode& node, MonoObject* routine);

private:
    static FrameTask Run(ScriptHandle routine);
};

}  // namespace brindle
