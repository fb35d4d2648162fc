using System;
using System.Collections;
using Brindlemoor;

namespace HotFix_Project
{
    // The loading screen driven from script code, as the game does while it
    // loads its own content after the shell's update.
    public static class LaunchTests
    {
        static SceneNode Screen(string path) { return SceneNode.Find("CanvasUI").FindChild("LoadingUI/" + path); }

        // One step the host checks from its side: the bar, its text and the tip.
        public static void ShowProgress(float value)
        {
            GameLaunch.Instance.ShowLoading();
            GameLaunch.Instance.SetLoadingPercent(value);
            GameLaunch.Instance.ShowConnectTips(true);
        }

        public static IEnumerator LoadingScreen()
        {
            GameLaunch launch = GameLaunch.Instance;
            Check.That(launch != null, "the shell has a launch object");
            launch.ShowLoading();
            Check.That(Screen("Loading").activeSelf, "the bar shows");
            Check.That(!Screen("Login").activeSelf, "the loading line hides");
            launch.SetLoadingPercent(0.375f);
            Check.Equal("LOADING 37.5%", Screen("Loading/TextPercent").GetComponent<Text>().text, "the percent text");
            Check.Near(0.375f, Screen("Loading").GetComponent<Slider>().value, "the bar's value");
            launch.SetLoadingPercent(1);
            Check.Equal("LOADING 100.0%", Screen("Loading/TextPercent").GetComponent<Text>().text, "full");
            Check.That(!Screen("ConnectTips").activeSelf, "no tip at first");
            launch.ShowConnectTips(true);
            Check.That(Screen("ConnectTips").activeSelf, "the connecting tip shows");
            launch.ShowConnectTips(false);
            Check.That(!Screen("ConnectTips").activeSelf, "and hides");
            SceneNode screen = SceneNode.Find("CanvasUI").FindChild("LoadingUI");
            launch.DestroyLoading();
            Check.That(!screen.IsAlive, "the screen goes at once");
            yield return null;
            yield return null;
            launch.ShowLoading();
            launch.SetLoadingPercent(0.5f);
            launch.ShowConnectTips(true);
            Check.That(SceneNode.Find("CanvasUI").FindChild("LoadingUI") == null, "calls after it is gone make no new one");
            Log.Info("launch: done");
        }
    }
}
