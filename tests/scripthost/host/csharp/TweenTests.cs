using System;
using System.Collections;
using System.Collections.Generic;
using Brindlemoor;
using Brindlemoor.Tweening;

namespace HotFix_Project
{
    // Value tweens on the shell's tween runtime, every catalogue value type.
    public static class TweenTests
    {
        static SceneNode Canvas() { return SceneNode.Find("CanvasUI"); }

        static IEnumerator Seconds(float seconds) { yield return new WaitForSeconds(seconds); }

        public static IEnumerator ShortcutsReachTheirEndsAndComplete()
        {
            SceneNode node = SceneNode.Create("Moving", Canvas());
            Image image = node.AddComponent<Image>();
            List<string> done = new List<string>();
            node.rectTransform.DOAnchorPos(new Vector2(100, -50), 0.5f).SetEase(Ease.Linear).OnComplete(() => done.Add("move"));
            node.transform.DOScale(new Vector3(2, 2, 1), 0.5f).OnComplete(() => done.Add("scale"));
            node.transform.DORotate(new Vector3(0, 0, 90), 0.5f);
            image.DOFade(0, 0.5f);
            Text text = SceneNode.Create("Typing", Canvas()).AddComponent<Text>();
            text.DOText("hello", 0.5f).SetEase(Ease.Linear);
            yield return new WaitForSeconds(0.25f);
            Vector2 halfway = node.rectTransform.anchoredPosition;
            Check.That(halfway.x > 30 && halfway.x < 70, "linear move about halfway: " + halfway);
            Check.That(text.text.Length >= 2 && text.text.Length <= 3 && "hello".StartsWith(text.text), "typed so far: " + text.text);
            Check.Equal(0, done.Count, "nothing completed yet");
            yield return new WaitForSeconds(0.4f);
            Check.Near(new Vector2(100, -50), node.rectTransform.anchoredPosition, "moved to the end");
            Check.Near(2, node.transform.localScale.x, "scaled");
            Check.Near(90, node.transform.localEulerAngles.z, "rotated");
            Check.Near(0, image.color.a, "faded out");
            Check.Equal("hello", text.text, "typed out");
            Check.Equal("move scale", string.Join(" ", done.ToArray()), "completions in order");
        }

        // A screen destroyed while its shortcuts run: each ends quietly (no
        // refused write logged, no completion), and a tween of a live object runs on.
        public static IEnumerator ShortcutsEndWithTheirTarget()
        {
            SceneNode screen = SceneNode.Create("Closing", Canvas());
            Image image = screen.AddComponent<Image>();
            Text text = SceneNode.Create("Label", screen).AddComponent<Text>();
            CanvasGroup group = screen.AddComponent<CanvasGroup>();
            SceneNode stays = SceneNode.Create("Stays", Canvas());
            int completions = 0;
            Tween[] tweens =
            {
                screen.transform.DOMove(new Vector3(10, 0, 0), 0.5f), screen.rectTransform.DOAnchorPos(new Vector2(5, 5), 0.5f),
                screen.transform.DOScale(new Vector3(2, 2, 1), 0.5f), screen.transform.DORotate(new Vector3(0, 0, 45), 0.5f),
                image.DOFade(0, 0.5f), image.DOColor(Color.black, 0.5f), group.DOFade(0, 0.5f), text.DOText("bye", 0.5f),
            };
            foreach (Tween tween in tweens) tween.OnComplete(() => completions++);
            Tween survivor = stays.transform.DOScale(new Vector3(3, 3, 1), 0.5f).SetEase(Ease.Linear);
            yield return new WaitForSeconds(0.1f);
            screen.Destroy();
            yield return new WaitForSeconds(0.1f);
            foreach (Tween tween in tweens) Check.That(!tween.IsActive(), "a tween of a destroyed object has ended");
            Check.That(survivor.IsActive(), "the live object's tween runs on");
            yield return new WaitForSeconds(0.4f);
            Check.Equal(0, completions, "ended without completing");
            Check.Near(3, stays.transform.localScale.x, "the live object scaled");
            stays.Destroy();
        }

        public static IEnumerator DelayLoopsAndKill()
        {
            int value = -1;
            int completions = 0;
            Tween tween = Tweens.To(() => 0, v => value = v, 10, 0.2f).SetEase(Ease.Linear).SetDelay(0.3f)
                                .SetLoops(2, LoopType.Yoyo).OnComplete(() => completions++);
            yield return new WaitForSeconds(0.2f);
            Check.Equal(-1, value, "nothing during the delay");
            yield return new WaitForSeconds(0.3f);
            Check.That(value >= 5, "past the first loop's middle: " + value);
            yield return new WaitForSeconds(0.3f);
            Check.Equal(0, value, "a yoyo's second loop ends at the start");
            Check.Equal(1, completions, "completed once");
            Check.That(!tween.IsActive(), "done");

            double level = 0;
            Tween endless = Tweens.To(() => 0.0, v => level = v, 1.0, 0.1f).SetLoops(-1);
            yield return new WaitForSeconds(0.35f);
            Check.That(endless.IsActive(), "an endless loop runs on");
            endless.Kill(true);
            Check.Near(1, (float)level, "killed at its end");
            Check.That(!endless.IsActive(), "killed");
        }

        public static IEnumerator EveryValueTypeMoves()
        {
            Vector4 v4 = new Vector4();
            Quaternion q = Quaternion.identity;
            Color c = Color.black;
            Rect r = new Rect();
            RectOffset o = new RectOffset();
            Vector3 v3 = new Vector3();
            Tweens.To(() => new Vector4(0, 0, 0, 0), v => v4 = v, new Vector4(1, 2, 3, 4), 0.2f);
            Tweens.To(() => Quaternion.identity, v => q = v, Quaternion.Euler(0, 0, 90), 0.2f);
            Tweens.To(() => Color.black, v => c = v, Color.white, 0.2f);
            Tweens.To(() => new Rect(0, 0, 10, 10), v => r = v, new Rect(5, 5, 20, 40), 0.2f);
            Tweens.To(() => new RectOffset(0, 0, 0, 0), v => o = v, new RectOffset(4, 8, 12, 16), 0.2f);
            Tweens.To(() => new Vector3(), v => v3 = v, new Vector3(3, 2, 1), 0.2f);
            yield return new WaitForSeconds(0.3f);
            Check.Equal(new Vector4(1, 2, 3, 4).ToString(), v4.ToString(), "Vector4");
            Check.Near(90, q.eulerAngles.z, "Quaternion");
            Check.Near(1, c.g, "Color");
            Check.That(r.x == 5 && r.height == 40, "Rect " + r);
            Check.That(o.left == 4 && o.bottom == 16, "RectOffset " + o);
            Check.Equal(new Vector3(3, 2, 1).ToString(), v3.ToString(), "Vector3");
        }
    }
}
