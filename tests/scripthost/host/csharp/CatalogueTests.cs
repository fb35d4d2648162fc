using System;
using System.Collections;
using System.Collections.Generic;
using Brindlemoor;
using Brindlemoor.Events;

namespace HotFix_Project
{
    public class Card
    {
        public string name;
        public int rank;
        public Card(string name, int rank) { this.name = name; this.rank = rank; }
    }

    // The catalogue's comparison, predicate and pointer-event callbacks, used
    // through the operations that accept them.
    public static class CatalogueTests
    {
        static string Names(List<Card> cards)
        {
            string all = "";
            foreach (Card card in cards) all += card.name;
            return all;
        }

        public static IEnumerator ComparisonsAndPredicates()
        {
            List<Card> cards = new List<Card> { new Card("a", 2), new Card("b", 1), new Card("c", 2), new Card("d", 1), new Card("e", 0) };
            ScriptList.StableSort(cards, (x, y) => x.rank.CompareTo(y.rank));
            Check.Equal("ebdac", Names(cards), "stable: equal ranks keep their order");
            Check.Equal("ac", Names(ScriptList.FindAll(cards, card => card.rank == 2)), "found");
            List<List<Card>> hands = new List<List<Card>> {
                new List<Card> { cards[0], cards[1] }, new List<Card> { cards[2] }, new List<Card>() };
            ScriptList.StableSortLists(hands, (x, y) => x.Count.CompareTo(y.Count));
            Check.Equal("0 1 2", hands[0].Count + " " + hands[1].Count + " " + hands[2].Count, "lists by length");
            yield break;
        }

        // A pad that logs what the pointer does to it, as "pad: ...".
        public static IEnumerator BuildPad()
        {
            SceneNode pad = SceneNode.Create("Pad", SceneNode.Find("CanvasUI"));
            pad.rectTransform.sizeDelta = new Vector2(600, 600);
            pad.AddComponent<Image>();
            PointerEvents events = pad.AddComponent<PointerEvents>();
            events.onPointerDown.AddListener(e => Log.Info("pad: down " + e.position));
            events.onPointerClick.AddListener(e => Log.Info("pad: click " + e.pressPosition));
            events.onDrag.AddListener(e => Log.Info("pad: drag " + e.delta));
            events.onDragTo.AddListener(at => Log.Info("pad: to " + at));
            events.onEndDrag.AddListener(e => Log.Info("pad: end " + e.position));
            yield break;
        }
    }
}
