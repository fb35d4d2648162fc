using System;
using System.Collections;
using Brindlemoor;
using Brindlemoor.Events;

namespace HotFix_Project
{
    // The drag events of nested scroll areas and of a slider, as script code
    // hears them; the host side drives the pointer and reads the lines.
    public static class DragTests
    {
        public static IEnumerator BuildDragAreas()
        {
            SceneNode areas = SceneNode.Instantiate("Prefabs/UI/Test/DragAreas", SceneNode.Find("CanvasUI"));
            MyScrollRect outer = areas.GetComponent<MyScrollRect>();
            ScrollRect asBase = areas.FindChild("Content/Strip").GetComponent<ScrollRect>();
            MyScrollRect inner = asBase as MyScrollRect;
            Check.That(outer != null && inner != null, "found as MyScrollRect, and through ScrollRect");
            Check.That(inner.SetParentScrollRect(outer) == inner, "chained");
            Check.That(!inner.IsDraging, "no drag yet");
            outer.OnDragBeginEvent.AddListener(() => Log.Info("drag: outer begin " + outer.IsDraging));
            outer.OnDragEndEvent.AddListener(() => Log.Info("drag: outer end " + outer.IsDraging));
            inner.OnDragBeginEvent.AddListener(() => Log.Info("drag: inner begin " + inner.IsDraging));
            UIEvent innerEnd = () => Log.Info("drag: inner end " + inner.IsDraging);
            inner.OnDragEndEvent.AddListener(innerEnd);
            inner.OnDragEndEvent.AddListener(innerEnd);
            inner.OnDragEndEvent.RemoveListener(innerEnd);
            Check.Equal(1, inner.OnDragEndEvent.listenerCount, "one removed of two");

            MySlider volume = areas.FindChild("Volume").GetComponent<Slider>() as MySlider;
            Check.That(volume != null && !volume.IsDrag, "the slider, not dragged");
            volume.OnDragStartEvent.AddListener(() => Log.Info("slider: start " + volume.IsDrag));
            volume.OnDragEvent.AddListener(() => Log.Info("slider: drag " + volume.IsDrag));
            volume.OnDragEndEvent.AddListener(() => Log.Info("slider: end " + volume.IsDrag));
            yield break;
        }
    }
}
