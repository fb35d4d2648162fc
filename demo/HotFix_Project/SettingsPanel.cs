using System;
using Brindlemoor;

namespace HotFix_Project
{
    // Music, sound effect and vibration switches over the current screen. The
    // audio manager keeps them and sends each change to the server.
    sealed class SettingsPanel
    {
        SceneNode root;
        public Button Music { get; private set; }
        public Button Effects { get; private set; }
        public bool Shown { get { return root != null && root.IsAlive; } }

        public void Show()
        {
            Close();
            AudioManager audio = AudioManager.Instance;
            root = Ui.Screen("SettingsPanel", new Color(0, 0, 0, 0.6f));
            SceneNode panel = Ui.Box("Panel", root, 800, 900, 0, 0);
            panel.AddComponent<Image>().color = Ui.Panel;
            Ui.Label(panel, "Title", "Settings", 80, Ui.Accent, 700, 140, 0, 330);
            SceneNode switches = Ui.Stack<VerticalLayoutGroup>(panel, "Switches", 620, 470, 0, -20, 40);
            Music = Switch(switches, "Music", () => audio.GetMusicOn(), () => audio.SwitchMusic());
            Effects = Switch(switches, "Sound effects", () => audio.GetSoundEffectOn(), () => audio.SwitchSoundEffect());
            Switch(switches, "Vibration", () => audio.GetVibrateOn(), () => audio.SwitchVibrate());
            Ui.Button(panel, "Close", "Close", Ui.Muted, 400, 120, 0, -360, Close);
            Log.Info("demo: settings panel up");
        }

        // A switch of the column, which places it.
        static Button Switch(SceneNode column, string name, Func<bool> isOn, Action flip)
        {
            Button button = null;
            button = Ui.Button(column, name, Title(name, isOn()), Ui.Ink, 620, 130, 0, 0, () =>
            {
                flip();
                button.label = Title(name, isOn());
                Log.Info("demo: " + Title(name, isOn()).ToLowerInvariant());
            });
            return button;
        }

        static string Title(string name, bool on) { return name + ": " + (on ? "on" : "off"); }

        public void Close()
        {
            if (Shown) SceneNode.Destroy(root);
            root = null;
        }
    }
}
