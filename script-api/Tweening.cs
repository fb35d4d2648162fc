using System;
using System.Runtime.CompilerServices;

namespace Brindlemoor.Tweening
{
    /// <summary>A tween's callback without arguments (<see cref="Tween.OnComplete"/>).</summary>
    public delegate void TweenCallback();

    /// <summary>Writes a tweened value.</summary>
    public delegate void TweenSetter<T>(T value);

    /// <summary>Reads the value a tween starts from.</summary>
    public delegate T TweenGetter<T>();

    /// <summary>How a tween's progress bends over its duration.</summary>
    public enum Ease
    {
        /// <summary>Even speed.</summary>
        Linear,
        /// <summary>Starts slow (square).</summary>
        InQuad,
        /// <summary>Ends slow (square).</summary>
        OutQuad,
        /// <summary>Slow at both ends (square).</summary>
        InOutQuad,
        /// <summary>Starts slow (cube).</summary>
        InCubic,
        /// <summary>Ends slow (cube).</summary>
        OutCubic,
        /// <summary>Slow at both ends (cube).</summary>
        InOutCubic,
        /// <summary>Starts slow (sine).</summary>
        InSine,
        /// <summary>Ends slow (sine).</summary>
        OutSine,
        /// <summary>Slow at both ends (sine).</summary>
        InOutSine,
        /// <summary>Overshoots the end a little and settles back.</summary>
        OutBack,
    }

    /// <summary>Restart plays each loop from the start; Yoyo plays every second one backwards.</summary>
    public enum LoopType
    {
        /// <summary>Each loop from the start.</summary>
        Restart,
        /// <summary>Every second loop backwards.</summary>
        Yoyo,
    }

    /// <summary>A running value tween, stepped by the shell once a frame on game time. It
    /// reads its start value when its delay is over and ends by itself; the methods chain.</summary>
    public sealed class Tween
    {
        readonly IntPtr handle;

        Tween(IntPtr handle) { this.handle = handle; }

        /// <summary>Frees the shell's handle; the tween itself runs on.</summary>
        ~Tween() { Release(handle); }

        internal static Tween Wrap(IntPtr handle) { return handle == IntPtr.Zero ? null : new Tween(handle); }

        /// <summary>OutQuad unless set.</summary>
        public Tween SetEase(Ease ease) { Configure(handle, 0, (int)ease, 0); return this; }

        /// <summary>Waits this many seconds of game time before it starts.</summary>
        public Tween SetDelay(float seconds) { Configure(handle, 1, 0, seconds); return this; }

        /// <summary>-1 loops without end.</summary>
        public Tween SetLoops(int loops, LoopType type = LoopType.Restart) { Configure(handle, 2, loops, (int)type); return this; }

        /// <summary>With true the tween runs on real time, whatever <see cref="Time.timeScale"/>.</summary>
        public Tween SetUpdate(bool ignoreTimeScale) { Configure(handle, 3, ignoreTimeScale ? 1 : 0, 0); return this; }

        /// <summary>Runs once the last loop has ended (or on Kill(true)).</summary>
        public Tween OnComplete(TweenCallback action)
        {
            if (action == null) Log.Error("Tween.OnComplete: the callback is null");
            else SetComplete(handle, action);
            return this;
        }

        /// <summary>Stops it; with <paramref name="complete"/> it first jumps to its end.</summary>
        public void Kill(bool complete = false) { KillTween(handle, complete); }

        /// <summary>Whether it still runs (not ended, not killed).</summary>
        public bool IsActive() { return Active(handle); }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern void Configure(IntPtr tween, int what, int number, float value);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetComplete(IntPtr tween, Delegate action);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void KillTween(IntPtr tween, bool complete);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool Active(IntPtr tween);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void Release(IntPtr tween);
    }

    /// <summary>Tweens of any value the getter reads and the setter writes, and shortcuts
    /// for objects. Numbers and vectors move part by part, an int rounds, a string shows
    /// more of the end text as it goes, a quaternion is normalised after each step.</summary>
    public static class Tweens
    {
        /// <summary>Tweens an int from the getter's value to <paramref name="endValue"/> over <paramref
        /// name="duration"/> seconds, rounded; null (and an error logged) when an argument is null.</summary>
        public static Tween To(TweenGetter<int> getter, TweenSetter<int> setter, int endValue, float duration) { return Make(getter, setter, endValue, duration, "Int32"); }
        /// <summary>Tweens a double from the getter's value to <paramref name="endValue"/> over
        /// <paramref name="duration"/> seconds; null (and an error logged) when an argument is null.</summary>
        public static Tween To(TweenGetter<double> getter, TweenSetter<double> setter, double endValue, float duration) { return Make(getter, setter, endValue, duration, "Double"); }
        /// <summary>Tweens a text from the getter's value to <paramref name="endValue"/> over <paramref
        /// name="duration"/> seconds: more of the end text shows as it goes; null (and an error logged)
        /// when an argument is null.</summary>
        public static Tween To(TweenGetter<string> getter, TweenSetter<string> setter, string endValue, float duration) { return Make(getter, setter, endValue ?? "", duration, "String"); }
        /// <summary>Tweens a Vector2 from the getter's value to <paramref name="endValue"/> over
        /// <paramref name="duration"/> seconds, part by part; null (and an error logged) when an
        /// argument is null.</summary>
        public static Tween To(TweenGetter<Vector2> getter, TweenSetter<Vector2> setter, Vector2 endValue, float duration) { return Make(getter, setter, endValue, duration, "Vector2"); }
        /// <summary>Tweens a Vector3 from the getter's value to <paramref name="endValue"/> over
        /// <paramref name="duration"/> seconds, part by part; null (and an error logged) when an
        /// argument is null.</summary>
        public static Tween To(TweenGetter<Vector3> getter, TweenSetter<Vector3> setter, Vector3 endValue, float duration) { return Make(getter, setter, endValue, duration, "Vector3"); }
        /// <summary>Tweens a Vector4 from the getter's value to <paramref name="endValue"/> over
        /// <paramref name="duration"/> seconds, part by part; null (and an error logged) when an
        /// argument is null.</summary>
        public static Tween To(TweenGetter<Vector4> getter, TweenSetter<Vector4> setter, Vector4 endValue, float duration) { return Make(getter, setter, endValue, duration, "Vector4"); }
        /// <summary>Tweens a rotation from the getter's value to <paramref name="endValue"/> over
        /// <paramref name="duration"/> seconds, normalised after each step; null (and an error logged)
        /// when an argument is null.</summary>
        public static Tween To(TweenGetter<Quaternion> getter, TweenSetter<Quaternion> setter, Quaternion endValue, float duration) { return Make(getter, setter, endValue, duration, "Quaternion"); }
        /// <summary>Tweens a colour from the getter's value to <paramref name="endValue"/> over
        /// <paramref name="duration"/> seconds, channel by channel; null (and an error logged) when an
        /// argument is null.</summary>
        public static Tween To(TweenGetter<Color> getter, TweenSetter<Color> setter, Color endValue, float duration) { return Make(getter, setter, endValue, duration, "Color"); }
        /// <summary>Tweens a rectangle from the getter's value to <paramref name="endValue"/> over
        /// <paramref name="duration"/> seconds, part by part; null (and an error logged) when an
        /// argument is null.</summary>
        public static Tween To(TweenGetter<Rect> getter, TweenSetter<Rect> setter, Rect endValue, float duration) { return Make(getter, setter, endValue, duration, "Rect"); }
        /// <summary>Tweens four offsets from the getter's value to <paramref name="endValue"/> over
        /// <paramref name="duration"/> seconds, each rounded; null (and an error logged) when an
        /// argument is null.</summary>
        public static Tween To(TweenGetter<RectOffset> getter, TweenSetter<RectOffset> setter, RectOffset endValue, float duration) { return Make(getter, setter, endValue, duration, "RectOffset"); }

        static Tween Make(Delegate getter, Delegate setter, object endValue, float duration, string kind)
        {
            if (getter == null || setter == null || endValue == null)
            {
                Log.Error("Tweens.To: the getter, the setter and the end value must not be null");
                return null;
            }
            return Tween.Wrap(ToValue(getter, setter, endValue, duration, kind));
        }

        /// <summary>Moves the local position. Like every shortcut below, the tween belongs to its
        /// target: once the target's object is gone it ends quietly, without its OnComplete; a null
        /// target logs an error and answers null.</summary>
        public static Tween DOMove(this Transform target, Vector3 endValue, float duration)
        {
            if (Missing(target, "DOMove")) return null;
            Tween tween = null;
            tween = To(() => target.localPosition, v => { if (Alive(target.node, tween)) target.localPosition = v; }, endValue, duration);
            return tween;
        }

        /// <summary>Moves a UI object's anchored position.</summary>
        public static Tween DOAnchorPos(this RectTransform target, Vector2 endValue, float duration)
        {
            if (Missing(target, "DOAnchorPos")) return null;
            Tween tween = null;
            tween = To(() => target.anchoredPosition, v => { if (Alive(target.node, tween)) target.anchoredPosition = v; }, endValue, duration);
            return tween;
        }

        /// <summary>Scales to the local scale.</summary>
        public static Tween DOScale(this Transform target, Vector3 endValue, float duration)
        {
            if (Missing(target, "DOScale")) return null;
            Tween tween = null;
            tween = To(() => target.localScale, v => { if (Alive(target.node, tween)) target.localScale = v; }, endValue, duration);
            return tween;
        }

        /// <summary>Turns to the local angles (degrees), part by part.</summary>
        public static Tween DORotate(this Transform target, Vector3 endValue, float duration)
        {
            if (Missing(target, "DORotate")) return null;
            Tween tween = null;
            tween = To(() => target.localEulerAngles, v => { if (Alive(target.node, tween)) target.localEulerAngles = v; }, endValue, duration);
            return tween;
        }

        /// <summary>Changes a text's or an image's alpha.</summary>
        public static Tween DOFade(this Graphic target, float endValue, float duration)
        {
            if (Missing(target, "DOFade")) return null;
            Tween tween = null;
            tween = To(() => (double)target.color.a, a =>
            {
                if (!Alive(target, tween)) return;
                Color c = target.color;
                c.a = (float)a;
                target.color = c;
            }, endValue, duration);
            return tween;
        }

        /// <summary>Changes a group's alpha.</summary>
        public static Tween DOFade(this CanvasGroup target, float endValue, float duration)
        {
            if (Missing(target, "DOFade")) return null;
            Tween tween = null;
            tween = To(() => (double)target.alpha, a => { if (Alive(target, tween)) target.alpha = (float)a; }, endValue, duration);
            return tween;
        }

        /// <summary>Changes a text's or an image's colour, alpha included.</summary>
        public static Tween DOColor(this Graphic target, Color endValue, float duration)
        {
            if (Missing(target, "DOColor")) return null;
            Tween tween = null;
            tween = To(() => target.color, c => { if (Alive(target, tween)) target.color = c; }, endValue, duration);
            return tween;
        }

        /// <summary>Types the text out, from empty to <paramref name="endValue"/>.</summary>
        public static Tween DOText(this Text target, string endValue, float duration)
        {
            if (Missing(target, "DOText")) return null;
            Tween tween = null;
            tween = To(() => "", s => { if (Alive(target, tween)) target.text = s; }, endValue, duration);
            return tween;
        }

        static bool Missing(object target, string operation)
        {
            if (target != null) return false;
            Log.Error(operation + ": the target is null");
            return true;
        }

        // A shortcut's step: false, and the tween killed without completing,
        // once its target is gone, so a destroyed screen's tweens stop instead
        // of logging a refused write every frame.
        static bool Alive(IntPtr node, Tween tween) { return Still(SceneNode.Alive(node), tween); }

        static bool Alive(Component target, Tween tween) { return Still(target.IsAlive, tween); }

        static bool Still(bool alive, Tween tween)
        {
            if (!alive && tween != null) tween.Kill();
            return alive;
        }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern IntPtr ToValue(Delegate getter, Delegate setter, object endValue, float duration, string kind);
    }
}
