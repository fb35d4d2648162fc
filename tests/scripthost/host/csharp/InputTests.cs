using System;
using System.Collections;
using System.Collections.Generic;
using Brindlemoor;
using Brindlemoor.Events;

namespace HotFix_Project
{
    // Value components, groups, frame time and routine handles from script code.
    public static class InputTests
    {
        static SceneNode Canvas() { return SceneNode.Find("CanvasUI"); }

        public static IEnumerator ToggleGroupKeepsOneOn()
        {
            ToggleGroup group = SceneNode.Create("Group", Canvas()).AddComponent<ToggleGroup>();
            List<string> changes = new List<string>();
            Toggle[] toggles = new Toggle[3];
            for (int i = 0; i < 3; i++)
            {
                SceneNode node = SceneNode.Create("T" + i, group.gameObject);
                toggles[i] = node.AddComponent<Toggle>();
                toggles[i].graphic = SceneNode.Create("Check", node);
                toggles[i].group = group;
                int index = i;
                toggles[i].onValueChanged.AddListener(on => changes.Add(index + ":" + on));
            }
            Check.That(toggles[1].group == group, "group read back");
            Check.That(!group.AnyTogglesOn(), "none on at first");
            toggles[0].isOn = true;
            toggles[2].isOn = true;
            Check.Equal("0:True 0:False 2:True", string.Join(" ", changes.ToArray()), "the other one turned off first");
            Check.That(!toggles[0].isOn && toggles[2].isOn, "one on");
            Check.That(toggles[2].graphic.activeSelf && !toggles[0].graphic.activeSelf, "check marks follow");
            changes.Clear();
            toggles[1].SetIsOnWithoutNotify(true);
            Check.Equal(0, changes.Count, "no listener without notify");
            Check.That(!toggles[2].isOn, "still one on");
            toggles[0].group = null;
            toggles[0].isOn = true;
            Check.That(toggles[1].isOn, "a toggle out of the group leaves it alone");
            group.gameObject.Destroy();
            yield break;
        }

        public static IEnumerator SliderAndScrollValues()
        {
            Slider slider = Canvas().FindChild("Form/Volume").GetComponent<Slider>();
            List<float> values = new List<float>();
            UIEvent<float> listener = v => values.Add(v);
            slider.onValueChanged.AddListener(listener);
            slider.value = 0.75f;
            slider.value = 4;
            slider.SetValueWithoutNotify(0.5f);
            Check.Equal("0.75 1", string.Join(" ", values.ConvertAll(v => v.ToString(System.Globalization.CultureInfo.InvariantCulture)).ToArray()), "clamped values told");
            Check.Near(0.5f, slider.normalizedValue, "normalised");
            slider.onValueChanged.RemoveListener(listener);
            slider.value = 0;
            Check.Equal(2, values.Count, "removed");

            ScrollRect scroll = Canvas().FindChild("Form/List").GetComponent<ScrollRect>();
            Vector2 told = new Vector2(-1, -1);
            scroll.onValueChanged.AddListener(at => told = at);
            scroll.contentPosition = new Vector2(0, 120);
            Check.Near(new Vector2(0, 120), told, "a Vector2 reached the listener");
            Check.Near(new Vector2(0, 120), scroll.content.anchoredPosition, "the content moved");
            scroll.horizontal = false;
            Check.That(!scroll.horizontal && scroll.vertical && !scroll.isDragging, "flags");
            yield break;
        }

        public static IEnumerator CanvasGroupFields()
        {
            CanvasGroup group = SceneNode.Create("Faded", Canvas()).AddComponent<CanvasGroup>();
            group.alpha = 1.5f;
            Check.Near(1, group.alpha, "alpha clamped");
            group.alpha = 0.25f;
            group.interactable = false;
            Check.Near(0.25f, group.alpha, "alpha");
            Check.That(!group.interactable && group.blocksRaycasts, "flags");
            yield break;
        }

        public static IEnumerator FrameTimeAndScreen()
        {
            int firstFrame = Time.frameCount;
            float firstTime = Time.time;
            yield return null;
            Check.Equal(firstFrame + 1, Time.frameCount, "one frame later");
            Check.That(Time.deltaTime > 0 && Time.time > firstTime, "time moved");
            Check.That(Time.unscaledTime >= Time.time - 1e-4f, "unscaled time at least game time");
            Time.timeScale = 0;
            float stopped = Time.time;
            yield return null;
            Check.Near(stopped, Time.time, "a scale of 0 stops game time");
            Check.That(Time.unscaledDeltaTime > 0, "real time runs on");
            Time.timeScale = 1;
            Check.Equal(1080, Screen.width, "width without a screen");
            Check.Equal(1920, Screen.height, "height without a screen");
        }

        static int steps;

        static IEnumerator Counting()
        {
            for (;;)
            {
                steps++;
                yield return null;
            }
        }

        public static IEnumerator StopCoroutineEndsTheRoutine()
        {
            SceneNode owner = SceneNode.Create("Owner");
            steps = 0;
            Coroutine counting = owner.StartCoroutine(Counting());
            Check.Equal(1, steps, "ran to its first yield at once");
            yield return null;
            yield return null;
            Check.Equal(3, steps, "one step a frame");
            owner.StopCoroutine(counting);
            yield return null;
            Check.Equal(3, steps, "stopped");
            owner.StopCoroutine(counting);
            owner.StartCoroutine(Counting());
            owner.StopAllCoroutines();
            int after = steps;
            yield return null;
            Check.Equal(after, steps, "all stopped");
            owner.Destroy();
        }
    }
}
