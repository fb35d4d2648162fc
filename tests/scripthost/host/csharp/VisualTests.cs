using System;
using System.Collections.Generic;
using Brindlemoor;
using Brindlemoor.Tweening;

namespace HotFix_Project
{
    // The visual components from script code, on objects the test made: what
    // the script hears it logs ("word: ..."), what it reads it logs too.
    public static class VisualTests
    {
        static string Report(string what, Transform other, int index)
        {
            return "word: " + what + " " + index + " " + (other == null ? "null" : other.gameObject.name);
        }

        public static void WatchWords(string letterName)
        {
            PanelWordMove move = SceneNode.Find(letterName).GetComponent<PanelWordMove>();
            move.EnterIndex = (other, index) => Log.Info(Report("enter", other, index));
            move.ExitIndex = (other, index) => Log.Info(Report("exit", other, index));
        }

        // The script's own tween carries the letter along x.
        public static void SlideLetter(string letterName, float x, float seconds)
        {
            SceneNode.Find(letterName).transform.DOMove(new Vector3(x, 0, 0), seconds).SetEase(Ease.Linear);
        }

        public static void StopWatching(string letterName)
        {
            PanelWordMove move = SceneNode.Find(letterName).GetComponent<PanelWordMove>();
            move.EnterIndex = null;
            move.ExitIndex = null;
        }

        // A letter and a panel made by script code, each with a collider of its own.
        public static void MakeColliders()
        {
            SceneNode letter = SceneNode.Create("ScriptLetter");
            BoxCollider2D box = letter.AddComponent<BoxCollider2D>();
            box.size = new Vector2(40, -5);
            box.offset = new Vector2(0, 2);
            letter.AddComponent<PanelWordMove>().EnterIndex = (other, index) => Log.Info(Report("enter", other, index));
            SceneNode panel = SceneNode.Create("PanelWord5");
            panel.localPosition = new Vector3(500, 0, 0);
            CircleCollider2D circle = panel.AddComponent<CircleCollider2D>();
            circle.radius = 25;
            Log.Info("colliders: " + box.size.x + " " + box.size.y + " " + box.offset.y + " " + circle.radius + " " +
                     (letter.GetComponent<BoxCollider2D>() == box) + " " + (panel.GetComponent<CircleCollider2D>() == circle));
        }

        public static void MoveScriptLetter(float x)
        {
            SceneNode.Find("ScriptLetter").localPosition = new Vector3(x, 0, 0);
        }

        public static void FadeWord(string panelName, float alpha)
        {
            SceneNode.Find(panelName).GetComponent<PanelWord>().setColorAlpha(alpha);
        }

        public static void HidePanel(string panelName)
        {
            SceneNode.Find(panelName).GetComponent<PanelAnimator>().Hide();
        }

        public static void CloseStillPanel(string panelName)
        {
            PanelAnimator still = SceneNode.Find(panelName).GetComponent<PanelAnimator>();
            still.Hide();  // no animation controller: nothing
            Log.Info("still: " + still.gameObject.activeSelf);
            still.Close();
        }

        static FrameAnimation Frames(string name) { return SceneNode.Find(name).GetComponent<FrameAnimation>(); }

        public static void SetTwoFrames(string name)
        {
            Sprite dot = Sprite.FromPng("dot", Convert.FromBase64String(
                "iVBORw0KGgoAAAANSUhEUgAAAAMAAAACCAYAAACddGYaAAAAFElEQVR4nGP4z8DwHwwZ/gNJJAAAv1oR74Ju7g4AAAAASUVORK5CYII="));
            Frames(name).SetFrames(new List<Sprite> { dot, null, dot });
            Log.Info("frames: " + Frames(name).frameCount);
        }

        // An animation made wholly by script code: a new object, its frames loaded by path.
        public static void MakeFrames()
        {
            SceneNode node = SceneNode.Create("Burst", SceneNode.Find("CanvasUI"));
            Image image = node.AddComponent<Image>();
            FrameAnimation frames = node.AddComponent<FrameAnimation>();
            Check.Near(30, frames.fps, "30 frames a second unless set");
            Check.That(frames.loop, "looping unless set");
            frames.fps = 10;
            frames.loop = false;
            frames.LoadFrames("fx/star{0}.png", 4);
            Check.Near(10, frames.fps, "fps set");
            Check.That(!frames.loop, "loop set");
            Log.Info("made frames: " + frames.frameCount + " first " + (image.sprite == null ? "none" : image.sprite.name));
            frames.Play();
        }

        public static void PlayFrames(string name) { Frames(name).Play(); }
        public static void StopFrames(string name) { Frames(name).Stop(); }

        public static void ReportFrame(string name)
        {
            FrameAnimation frames = Frames(name);
            Log.Info("frame: " + frames.GetCurrentFrameIndex() + " " + frames.enabled);
        }
    }
}
