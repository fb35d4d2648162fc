using System;
using System.Collections;
using System.Collections.Generic;
using Brindlemoor;
using Brindlemoor.Events;

namespace HotFix_Project
{
    // A screen built entirely by script code, and the shell services scripts
    // call on a scene with a screen (540 x 960 here).
    public static class ScreenTests
    {
        static SceneNode Canvas() { return SceneNode.Find("CanvasUI"); }

        static RectTransform Box(string name, SceneNode parent, Vector2 size, Vector2 at)
        {
            RectTransform rect = SceneNode.Create(name, parent).rectTransform;
            rect.sizeDelta = size;
            rect.anchoredPosition = at;
            return rect;
        }

        public static IEnumerator BuildScreen()
        {
            RectTransform backdrop = Box("Backdrop", Canvas(), new Vector2(0, 0), new Vector2(0, 0));
            backdrop.anchorMin = new Vector2(0, 0);
            backdrop.anchorMax = new Vector2(1, 1);
            backdrop.gameObject.AddComponent<Image>().color = new Color(0.12f, 0.16f, 0.3f);

            Text title = Box("Title", backdrop.gameObject, new Vector2(900, 160), new Vector2(0, 600)).gameObject.AddComponent<Text>();
            title.text = "Word Garden";
            title.fontSize = 96;
            title.color = new Color(1, 0.9f, 0.4f);

            Image picture = Box("Picture", backdrop.gameObject, new Vector2(300, 200), new Vector2(0, 150)).gameObject.AddComponent<Image>();
            picture.sprite = Sprite.FromPng("dot", Pictures.Png());
            RectTransform bar = Box("Bar", backdrop.gameObject, new Vector2(600, 40), new Vector2(0, -150));
            Image fill = bar.gameObject.AddComponent<Image>();
            fill.color = new Color(0.3f, 0.8f, 0.4f);
            fill.fillAmount = 0.5f;

            SceneNode play = Box("Play", backdrop.gameObject, new Vector2(480, 140), new Vector2(0, -450)).gameObject;
            play.AddComponent<Image>().color = new Color(0.9f, 0.35f, 0.2f);
            play.AddComponent<Button>().onClick.AddListener(() => Log.Info("screen: play"));
            Text label = Box("Label", play, new Vector2(480, 140), new Vector2(0, 0)).gameObject.AddComponent<Text>();
            label.text = "PLAY";
            label.fontSize = 64;
            label.raycastTarget = false;
            play.transform.localEulerAngles = new Vector3(0, 0, 5);
            yield break;
        }

        // A name field and a send button; what they do is logged as "form: ...".
        public static IEnumerator BuildForm()
        {
            SceneNode field = Box("Name", Canvas(), new Vector2(800, 120), new Vector2(0, 300)).gameObject;
            field.AddComponent<Image>().color = new Color(1, 1, 1);
            Text shown = Box("Shown", field, new Vector2(760, 100), new Vector2(0, 0)).gameObject.AddComponent<Text>();
            shown.color = Color.black;
            shown.raycastTarget = false;
            Text hint = Box("Hint", field, new Vector2(760, 100), new Vector2(0, 0)).gameObject.AddComponent<Text>();
            hint.text = "your name";
            hint.raycastTarget = false;
            InputField input = field.AddComponent<InputField>();
            input.textComponent = shown;
            input.placeholder = hint;
            input.characterLimit = 12;
            // A steady red caret, so a grab of the window can find it.
            input.caretBlinkRate = 0;
            input.caretColor = new Color(1, 0, 0);
            input.onValueChanged.AddListener(text => Log.Info("form: changed " + text));
            input.onSubmit.AddListener(text => Log.Info("form: submit " + text));
            input.onEndEdit.AddListener(text => Log.Info("form: end " + text + " " + input.isFocused));

            SceneNode send = Box("Send", Canvas(), new Vector2(400, 120), new Vector2(0, -300)).gameObject;
            send.AddComponent<Image>().color = new Color(0.2f, 0.5f, 0.9f);
            send.AddComponent<Button>().onClick.AddListener(() =>
                Log.Info("form: send " + input.text + " caret " + input.caretPosition + " hint " + hint.gameObject.activeSelf));
            yield break;
        }

        // What the form's field holds, for the host to read from the log.
        public static void LogField()
        {
            InputField input = SceneNode.Find("Name").GetComponent<InputField>();
            Log.Info("field: " + input.text + " caret " + input.caretPosition + " anchor " + input.selectionAnchorPosition +
                     " composing " + input.compositionString + " shown " + input.textComponent.text + " focused " + input.isFocused);
        }

        // A rich label: a red word and a bold one, then the same text with the markup off.
        public static IEnumerator BuildRichLabel()
        {
            Text label = Box("Rich", Canvas(), new Vector2(1000, 200), new Vector2(0, 0)).gameObject.AddComponent<Text>();
            label.fontSize = 80;
            label.text = "<color=#FF0000>RED</color> <b>bold</b>";
            label.supportRichText = true;
            Check.That(label.supportRichText, "markup on");
            Check.Equal("<color=#FF0000>RED</color> <b>bold</b>", label.text, "the text keeps its markup");
            yield break;
        }

        public static void RichLabelOff() { SceneNode.Find("Rich").GetComponent<Text>().supportRichText = false; }

        public static IEnumerator Services()
        {
            JsonValue value = JsonValue.Parse("{\"a\":1,\"b\":[1,2,3],\"c\":true}");
            Check.That(value.Remove("a") && !value.Remove("a"), "a key removed once");
            Check.That(value["b"].Remove(1) && !value["b"].Remove(5) && !value["b"].Remove(-1), "an element removed");
            Check.That(!value.Remove(0) && !value["c"].Remove("x"), "no removal from the wrong kind");
            Check.Equal("{\"b\":[1,3],\"c\":true}", value.ToString(), "what is left");

            List<KeyValuePair<string, UtilsManifest.Operate>> differences = UtilsManifest.ManifestDifferences(
                "{\"a.txt\":\"1\",\"b.txt\":\"2\"}", "{\"b.txt\":\"3\",\"c.txt\":\"4\"}");
            string told = "";
            foreach (KeyValuePair<string, UtilsManifest.Operate> entry in differences) told += entry.Key + "=" + entry.Value + " ";
            Check.That(told.Contains("a.txt=Delete") && told.Contains("b.txt=Modify") && told.Contains("c.txt=Add") && differences.Count == 3,
                       "manifest differences: " + told);

            string photo = ScreenShot.GetPhotoPath(".jpg");
            Check.That(photo.EndsWith("/TamskSports/ScreenShot/Tamsk_ScreenShot.jpg"), "photo path " + photo);
            Check.That(System.IO.Directory.Exists(System.IO.Path.GetDirectoryName(photo)), "the photo directory is made");

            ScreenShot shot = ScreenShot.Instance;
            Check.That(shot != null, "the scene has a screenshot object");
            string saved = null;
            Texture2D captured = null;
            shot.StartShot(new Rect(0, 0, 1080, 1000), path => saved = path, photo);
            shot.StartShotTexture(new Rect(0, 0, 1080, 1000), texture => captured = texture);
            Check.That(saved == null && captured == null, "captures wait for the end of the frame");
            yield return new WaitForEndOfFrame();
            yield return null;
            Check.That(captured != null, "the texture capture is handed over in the next frame");
            // The JPEG is encoded and written off the frame; the test's frames take
            // no real time, so the worker is given some between them.
            for (int frame = 0; saved == null && frame < 400; frame++)
            {
                System.Threading.Thread.Sleep(10);
                yield return null;
            }
            Check.Equal(photo, saved, "the saved path");
            Check.That(System.IO.File.Exists(photo), "the JPEG file is written");
            Check.That(captured != null && captured.width == 540 && captured.height == 500,
                       "the band 540 x 500: " + (captured == null ? "none" : captured.width + " x " + captured.height));
            Check.That(captured.EncodeToPNG().Length > 0, "the texture encodes");
            shot.Clear();
            Check.That(!shot.SaveCurrentScreenShot(), "nothing to save after Clear");
        }
    }
}
