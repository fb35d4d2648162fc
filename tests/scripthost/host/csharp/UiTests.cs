using System;
using System.Collections;
using Brindlemoor;
using Brindlemoor.Events;

namespace HotFix_Project
{
    // UI components from script code, each read back through the API.
    public static class UiTests
    {
        static SceneNode Canvas() { return SceneNode.Find("CanvasUI"); }

        public static IEnumerator TextFields()
        {
            Text text = SceneNode.Create("Label", Canvas()).AddComponent<Text>();
            text.text = "Hello, 世界";
            text.fontSize = 48;
            text.alignment = TextAnchor.UpperRight;
            text.color = new Color(1, 0, 0, 0.5f);
            Check.Equal("Hello, 世界", text.text, "text");
            Check.Equal(48, text.fontSize, "fontSize");
            Check.Equal(TextAnchor.UpperRight, text.alignment, "alignment");
            Check.Near(0.502f, text.color.a, "alpha in 256 steps");
            Check.Near(1, text.color.r, "red");
            text.color = new Color(2, -1, 0.5f, 1);
            Check.Near(1, text.color.r, "a channel above 1 is clamped");
            Check.Near(0, text.color.g, "a channel below 0 is clamped");
            Check.That(text.raycastTarget, "texts are hit by default");
            text.enabled = false;
            Check.That(!text.enabled, "disabled");
            Check.That(text.gameObject.GetComponent<Graphic>() == text, "found by base class");
            Check.That(!text.supportRichText, "markup is off by default");
            text.supportRichText = true;
            Check.That(text.supportRichText, "markup on");
            text.gameObject.Destroy();
            yield break;
        }

        // The editing fields a script sets without any typing.
        public static IEnumerator InputFieldSelectionFields()
        {
            SceneNode node = SceneNode.Create("Field", Canvas());
            node.AddComponent<Image>();
            InputField field = node.AddComponent<InputField>();
            field.textComponent = SceneNode.Create("Shown", node).AddComponent<Text>();
            field.text = "hello";
            Check.Equal(5, field.caretPosition, "the caret after the text");
            Check.Equal(5, field.selectionAnchorPosition, "no selection");
            field.selectionAnchorPosition = 1;
            field.selectionFocusPosition = 4;
            Check.Equal(1, field.selectionAnchorPosition, "anchor");
            Check.Equal(4, field.selectionFocusPosition, "focus");
            Check.Equal(4, field.caretPosition, "the caret is the focus end");
            field.selectionFocusPosition = 99;
            Check.Equal(5, field.selectionFocusPosition, "clamped to the text");
            field.caretPosition = 2;
            Check.Equal(2, field.selectionAnchorPosition, "setting the caret clears the selection");
            Check.Near(0.85f, field.caretBlinkRate, "blink rate");
            Check.Near(2, field.caretWidth, "caret width");
            field.caretBlinkRate = 0;
            field.caretWidth = -3;
            Check.Near(0, field.caretBlinkRate, "a steady caret");
            Check.Near(0, field.caretWidth, "no negative width");
            field.caretColor = new Color(1, 0, 0);
            field.selectionColor = new Color(0, 0, 1, 0.5f);
            Check.Near(1, field.caretColor.r, "caret colour");
            Check.Near(0.502f, field.selectionColor.a, "selection colour");
            Check.Equal("", field.compositionString, "nothing composed");
            node.Destroy();
            yield break;
        }

        public static IEnumerator ImageFields()
        {
            Image image = SceneNode.Create("Picture", Canvas()).AddComponent<Image>();
            Check.That(image.sprite == null, "no sprite at first");
            Check.Near(1, image.fillAmount, "filled");
            image.fillAmount = 1.5f;
            Check.Near(1, image.fillAmount, "fill clamped");
            image.fillAmount = 0.25f;
            Check.Near(0.25f, image.fillAmount, "fill");
            Sprite sprite = Sprite.FromPng("dot", Pictures.Png());
            Check.Near(new Vector2(3, 2), sprite.size, "sprite size");
            image.sprite = sprite;
            Check.Equal("dot", image.sprite.name, "sprite set");
            image.SetNativeSize();
            Check.Near(new Vector2(3, 2), image.rectTransform().sizeDelta, "native size");
            image.sprite = null;
            Check.That(image.sprite == null, "sprite cleared");
            image.color = Color.black;
            Check.Near(0, image.color.r, "tint");
            image.gameObject.Destroy();
            yield break;
        }

        static int clicks;
        static void CountClick() { clicks++; }

        public static IEnumerator ButtonListeners()
        {
            SceneNode node = SceneNode.Create("Ok", Canvas());
            node.AddComponent<Image>();
            Button button = node.AddComponent<Button>();
            clicks = 0;
            int lambdaClicks = 0;
            UIEvent lambda = () => lambdaClicks++;
            button.onClick.AddListener(CountClick);
            button.onClick.AddListener(lambda);
            button.onClick.AddListener(CountClick);
            Check.Equal(3, button.onClick.listenerCount, "three listeners");
            button.Click();
            Check.Equal(2, clicks, "a method added twice runs twice");
            Check.Equal(1, lambdaClicks, "the lambda ran");
            button.onClick.RemoveListener(CountClick);
            button.Click();
            Check.Equal(3, clicks, "one of the two removed");
            button.onClick.RemoveListener(() => lambdaClicks++);
            Check.Equal(2, button.onClick.listenerCount, "another lambda with the same body is another listener");
            button.onClick.RemoveListener(lambda);
            button.interactable = false;
            button.Click();
            Check.Equal(3, clicks, "not interactable: no click");
            button.interactable = true;
            node.SetActive(false);
            button.Click();
            Check.Equal(3, clicks, "inactive: no click");
            node.SetActive(true);
            button.onClick.RemoveAllListeners();
            button.Click();
            Check.Equal(3, clicks, "no listeners left");
            Check.Equal(2, lambdaClicks, "the removed lambda stays removed");
            node.Destroy();
            yield break;
        }

        public static IEnumerator ButtonLabel()
        {
            SceneNode node = SceneNode.Create("Play", Canvas());
            node.AddComponent<Image>();
            Button button = node.AddComponent<Button>();
            Check.Equal("", button.label, "no Text: no label");
            SceneNode caption = SceneNode.Create("Caption", node);
            Text text = caption.AddComponent<Text>();
            text.text = "Play";
            caption.SetActive(false);
            Check.Equal("Play", button.label, "the Text below, inactive or not");
            button.label = "Again";
            Check.Equal("Again", text.text, "the label sets the Text");
            node.Destroy();
            Check.Equal("", button.label, "a destroyed button has no label");
            yield break;
        }
    }

    static class Extensions
    {
        public static RectTransform rectTransform(this Component component) { return component.gameObject.rectTransform; }
    }

    static class Pictures
    {
        // A 3 x 2 PNG: red, green, blue over three white pixels.
        public static byte[] Png()
        {
            return Convert.FromBase64String(
                "iVBORw0KGgoAAAANSUhEUgAAAAMAAAACCAYAAACddGYaAAAAFElEQVR4nGP4z8DwHwwZ/gNJJAAAv1oR74Ju7g4AAAAASUVORK5CYII=");
        }
    }
}
