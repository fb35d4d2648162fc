using System;
using Brindlemoor;

namespace HotFix_Project
{
    // The first screen: play as a guest (an account from the device id) or
    // log in through the platform (the native plug-in answers with an open id).
    sealed class LoginScreen
    {
        SceneNode root;
        Text status;
        public Button Guest { get; private set; }

        public void Show(Action guest, Action platform)
        {
            root = Ui.Screen("LoginScreen", Ui.Backdrop);
            Ui.Label(root, "Title", "Brindlemoor Words", 110, Ui.Accent, 1000, 200, 0, 450);
            Ui.Label(root, "Subtitle", "a word puzzle delivered by content updates", 44, Ui.Muted, 1000, 80, 0, 320);
            Guest = Ui.Button(root, "Guest", "Play as guest", Ui.Accent, 640, 150, 0, -100, guest);
            Ui.Button(root, "Platform", "Platform login", Ui.Muted, 640, 150, 0, -300, platform);
            status = Ui.Label(root, "Status", Ui.ThemeName + " theme", 40, Ui.Muted, 1000, 80, 0, -500);
        }

        public void Tell(string text) { if (status != null && status.IsAlive) status.text = text; }

        public void Close()
        {
            if (root != null && root.IsAlive) SceneNode.Destroy(root);
            root = null;
        }
    }
}
