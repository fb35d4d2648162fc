using System;
using System.Collections;
using System.Reflection;
using Brindlemoor;

namespace HotFix_Project
{
    // Checks made by script-side tests: a failed one is an error line
    // starting "FAIL:", which the host-side case reports.
    public static class Check
    {
        public static void That(bool ok, string what)
        {
            if (!ok) Log.Error("FAIL: " + what);
        }

        public static void Equal<T>(T expected, T actual, string what)
        {
            That(Equals(expected, actual), what + ": expected " + expected + ", got " + actual);
        }

        public static void Near(float expected, float actual, string what, float tolerance = 1e-3f)
        {
            That(Math.Abs(expected - actual) <= tolerance, what + ": expected " + expected + ", got " + actual);
        }

        public static void Near(Vector2 expected, Vector2 actual, string what)
        {
            That(Math.Abs(expected.x - actual.x) < 1e-3f && Math.Abs(expected.y - actual.y) < 1e-3f,
                 what + ": expected " + expected + ", got " + actual);
        }
    }

    // Runs one script-side test: a public static IEnumerator method of a
    // class here, stepped as a routine on the object "TestRunner", so a test
    // may wait frames, seconds and ends of frames. "test done: NAME" closes it.
    public static class ScriptTests
    {
        public static void Run(string className, string testName)
        {
            Type type = typeof(ScriptTests).Assembly.GetType("HotFix_Project." + className);
            MethodInfo method = type == null ? null : type.GetMethod(testName, BindingFlags.Public | BindingFlags.Static);
            if (method == null)
            {
                Log.Error("FAIL: no test " + className + "." + testName);
                return;
            }
            SceneNode runner = SceneNode.Find("TestRunner") ?? SceneNode.Create("TestRunner");
            runner.StartCoroutine(Closing(testName, (IEnumerator)method.Invoke(null, null)));
        }

        static IEnumerator Closing(string name, IEnumerator body)
        {
            while (body.MoveNext()) yield return body.Current;
            Log.Info("test done: " + name);
        }
    }
}
