import QtQuick
import QtTest
import Ostrel
import OstrelTest

// The history list and its cards over a real state container with a fake clipboard.
Item {
    id: host
    width: 400
    height: 700

    readonly property AppScope scope: AppScope {
        theme: Theme {}
        texts: Texts {}
        appInfo: AppInfo {}
    }

    ListTestBench { id: bench }

    Component {
        id: listComponent
        HistoryList {
            anchors.fill: parent
            scope: host.scope
            listState: bench.listState
        }
    }
    Component {
        id: changeComponent
        ListChangeState {}
    }

    SignalSpy { id: spy }

    TestCase {
        name: "HistoryList"
        when: windowShown

        property var list: null

        function text(id, value, extra) {
            const e = { id: id, text: value, hash: id * 11, appName: "Editor" };
            for (const k in extra ?? {})
                e[k] = extra[k];
            return e;
        }
        function startList(entries, noShareSheet) {
            bench.setShareAvailable(!noShareSheet);
            bench.start(entries);
            bench.listState.texts = host.scope.texts;
            list = createTemporaryObject(listComponent, host);
            verify(list);
            waitForRendering(list);
            settle();
            return list;
        }
        // Past the animating period a change started: the cards take the pointer again.
        function settle() {
            wait(20);  // the period starts one turn of the event loop after the change
            tryVerify(() => !list.listAnimating, 5000);
        }
        function ids() {
            const model = bench.listState.model;
            const out = [];
            for (let i = 0; i < model.count; ++i)
                out.push(model.idAt(i));
            return out;
        }
        function card(row) {
            tryVerify(() => list.itemAtIndex(row) !== null);
            return list.itemAtIndex(row);
        }
        function part(row, name) {
            const found = findChild(card(row), name);
            verify(found, name);
            return found;
        }
        // Whether the card shows the part; a part made only once wanted may not exist yet.
        function shows(row, name) {
            const found = findChild(card(row), name);
            return found !== null && found.visible;
        }
        function countNamed(item, name) {
            let n = item.objectName === name ? 1 : 0;
            for (let i = 0; i < item.children.length; ++i)
                n += countNamed(item.children[i], name);
            return n;
        }
        // The reveals that the list's cards take from now on, as {id, reveal}, in order; cards
        // made later are watched from the moment they join the list.
        function watchReveals() {
            const reveals = [];
            const watched = [];
            const watch = () => {
                const children = list.contentItem.children;
                for (let i = 0; i < children.length; ++i) {
                    const c = children[i];
                    if (c.objectName !== "historyItem" || watched.indexOf(c) >= 0)
                        continue;
                    watched.push(c);
                    c.revealChanged.connect(() => reveals.push({ id: c.entryId, reveal: c.reveal }));
                }
            };
            watch();
            list.contentItem.childrenChanged.connect(watch);
            return reveals;
        }
        function hoverCard(row) {
            const c = card(row);
            mouseMove(c, c.width / 2, c.height / 2);
            tryVerify(() => c.hovered);
        }

        function test_tips_data() {
            return [
                { tag: "empty history", entries: [], ids: [-1, -2, -3] },
                { tag: "one entry", entries: [text(1, "a")], ids: [1, -1, -2, -3] },
                { tag: "two entries", entries: [text(2, "b"), text(1, "a")], ids: [2, 1] },
            ];
        }
        function test_tips(data) {
            startList(data.entries);
            compare(ids(), data.ids);
        }

        function test_sample_card_is_inert() {
            startList([]);
            compare(part(0, "ageText").text, "Welcome to Ostrel");
            compare(part(0, "appLabel").text, "Tips");
            verify(!part(0, "typeButton").enabled);
            verify(!part(0, "appButton").enabled);
            hoverCard(0);
            verify(!shows(0, "itemActions"));
            verify(!part(0, "favoriteButton").visible);
            mouseClick(card(0));
            compare(bench.clipboardWrites(), 0);
        }

        function test_current_card_clears_the_clipboard() {
            startList([text(2, "b"), text(1, "a")]);
            bench.setCurrent(2);
            compare(part(0, "ageText").text, "now");
            verify(part(1, "ageText").text !== "now");
            compare(findChild(card(0), "card").border.width, 2);
            hoverCard(0);
            const clear = part(0, "deleteOrClearAction");
            verify(clear.visible);
            compare(clear.toolTip, "Clear");
            mouseClick(clear);
            verify(bench.lastWriteEmptied());
            compare(bench.historyIds(), [2, 1]);
        }

        function test_delete_removes_the_entry() {
            startList([text(3, "c"), text(2, "b"), text(1, "a")]);
            hoverCard(1);
            compare(part(1, "deleteOrClearAction").toolTip, "Delete");
            mouseClick(part(1, "deleteOrClearAction"));
            tryVerify(() => JSON.stringify(bench.historyIds()) === "[3,1]", 5000);
            tryVerify(() => ids().length === 2 && ids()[1] === 1, 5000);
        }

        // Deleting closes the tooltips at once: the Delete's own does not hang over the card
        // that shrinks away.
        function test_delete_closes_the_open_tooltips() {
            startList([text(3, "c"), text(2, "b"), text(1, "a")]);
            hoverCard(1);
            const remove = part(1, "deleteOrClearAction");
            mouseMove(remove, remove.width / 2, remove.height / 2);
            tryVerify(() => remove.toolTipPopup.visible, 5000, "the tooltip shows");
            mouseClick(remove);
            verify(!remove.toolTipPopup.visible, "closed before the card goes");
            tryVerify(() => JSON.stringify(bench.historyIds()) === "[3,1]", 5000);
        }

        // The card's shape and colour roles: 8 px corners; the surface with a 1 px primary
        // border; the current entry on the primary container with 2 px; a sample with 1 px in the
        // sample colour; the ink shows a hover and a press over the whole card.
        function test_card_look_data() {
            return [
                { tag: "entry", current: false, sample: false, color: "surface", border: 1, borderColor: "primary" },
                { tag: "current", current: true, sample: false, color: "primaryContainer", border: 2, borderColor: "primary" },
                { tag: "sample", current: false, sample: true, color: "surface", border: 1, borderColor: "sample" },
            ];
        }
        function test_card_look(data) {
            startList(data.sample ? [] : [text(2, "b"), text(1, "a")]);
            if (data.current)
                bench.setCurrent(2);
            const c = card(0);
            const surface = findChild(c, "card");
            compare(surface.radius, 8);
            compare(surface.color, host.scope.colors[data.color]);
            compare(surface.border.width, data.border);
            compare(surface.border.color, data.borderColor === "sample" ? list.sampleColor
                                                                       : host.scope.colors.primary);
            const ink = findChild(c, "cardInk");
            compare(ink.radius, 8);
            if (data.sample)
                return;
            hoverCard(0);
            tryCompare(ink, "opacity", 0.08);
            mousePress(c, 40, 60);
            tryCompare(ink, "opacity", 0.10);
            mouseRelease(c, 40, 60);
            tryCompare(ink, "opacity", 0.08);
        }

        // The text's block is centred in the box on its longest line.
        function test_text_preview_is_centred_on_its_longest_line_data() {
            return [
                { tag: "one short line", value: "short" },
                { tag: "two lines", value: "a first line\nand a somewhat longer second line" },
                { tag: "wrapped", value: "Words of a long entry that wrap over many lines of the card. ".repeat(3) },
            ];
        }
        function test_text_preview_is_centred_on_its_longest_line(data) {
            startList([text(1, data.value)]);
            const preview = part(0, "previewText");
            const box = preview.parent;
            const left = preview.x + preview.inkLeft;
            const right = left + preview.contentWidth;
            verify(preview.contentWidth <= box.width + 0.5, "within the box");
            verify(Math.abs(left - (box.width - right)) <= 1, "centred: " + left + " and " + (box.width - right));
            if (data.tag === "one short line")
                verify(left > box.width / 4, "a short line stands in the middle, not at the start");
        }

        function test_tap_copies_the_entry() {
            startList([text(2, "b"), text(1, "a")]);
            mouseClick(card(1), 40, 60);
            tryVerify(() => bench.clipboardWrites() === 1, 5000);
        }

        // Share hands the entry's image file, else its files, else its text to the share sheet.
        function test_share_data() {
            const files = [{ path: "/home/u/a.txt" }, { path: "/home/u/b.pdf" }];
            return [
                { tag: "image and files share the image", entry: { id: 1, imageFile: "1.png", files: files, hash: 1 },
                  paths: ["/1.png"], text: "" },
                { tag: "files alone share each path", entry: { id: 1, files: files, hash: 1 },
                  paths: ["/home/u/a.txt", "/home/u/b.pdf"], text: "" },
                { tag: "text shares its text", entry: text(1, "some words"), paths: [], text: "some words" },
            ];
        }
        function test_share(data) {
            startList([data.entry]);
            hoverCard(0);
            const share = part(0, "shareAction");
            verify(share.visible);
            compare(share.toolTip, "Share");
            mouseClick(share);
            tryVerify(() => bench.shares().length === 1, 5000);
            const shared = bench.shares()[0];
            compare(shared.text, data.text);
            compare(shared.paths.length, data.paths.length);
            if (data.entry.imageFile)
                compare(shared.paths[0], bench.imagesDirectory() + data.paths[0]);
            else
                compare(shared.paths, data.paths);
            compare(bench.errorMessages(), []);
        }

        function test_share_failure_reaches_the_message_bar() {
            startList([text(1, "a")]);
            bench.failShares("Sharing failed: no mail program");
            hoverCard(0);
            mouseClick(part(0, "shareAction"));
            tryVerify(() => bench.errorMessages().length === 1, 5000);
            compare(bench.errorMessages()[0], "Sharing failed: no mail program");
        }

        function test_no_share_sheet_no_share_action() {
            startList([text(1, "a")], true);
            hoverCard(0);
            verify(part(0, "itemActions").visible);
            verify(!part(0, "shareAction").visible);
            compare(part(0, "itemActions").implicitWidth, 64, "two actions");
        }

        function test_unknown_app_name() {
            startList([text(1, "a", { appName: "" })]);
            compare(part(0, "appLabel").text, "Unknown");
        }

        function test_app_button_on_the_filtered_app_data() {
            return [
                { tag: "no other filter: closes the search", type: null, hides: 1, appAfter: "Editor" },
                { tag: "with a type filter: clears the app filter", type: 0, hides: 0, appAfter: undefined },
            ];
        }
        function test_app_button_on_the_filtered_app(data) {
            startList([text(2, "b"), text(1, "a")]);
            bench.setAppFilter("Editor");
            bench.setTypeFilter(data.type);
            settle();
            spy.clear();
            spy.target = bench.listState;
            spy.signalName = "hideSearchRequested";
            verify(bench.listState.appFilterActive);
            mouseClick(part(0, "appButton"));
            compare(spy.count, data.hides);
            compare(bench.appFilter(), data.appAfter);
        }

        function test_app_button_without_an_app_filter_shows_the_search() {
            startList([text(2, "b", { appName: "Mail" }), text(1, "a")]);
            spy.clear();
            spy.target = bench.listState;
            spy.signalName = "showSearchRequested";
            mouseClick(part(0, "appButton"));
            compare(spy.count, 1);
            compare(spy.signalArguments[0][0], "Mail");
            compare(spy.signalArguments[0][1], undefined);
        }

        function test_type_button_filters_by_type() {
            startList([{ id: 2, hash: 3, appName: "Files", files: files(["a.txt"]) }, text(1, "a")]);
            spy.clear();
            spy.target = bench.listState;
            spy.signalName = "showSearchRequested";
            mouseClick(part(0, "typeButton"));
            compare(spy.count, 1);
            compare(spy.signalArguments[0][1], 2);
        }

        function test_truncated_text_shows_the_mark() {
            startList([text(2, "x".repeat(1048576)), text(1, "x".repeat(1048575))]);
            compare(part(0, "typeButton").iconText, "\ue25f");
            compare(part(0, "typeButton").foreground, host.scope.colors.error);
            verify(part(1, "typeButton").iconText !== "\ue25f");
        }

        function test_white_space_text_shows_a_dash() {
            startList([text(1, "  \n ")]);
            compare(part(0, "previewText").text, "-");
            compare(part(0, "previewText").color, host.scope.colors.error);
        }

        // A long text shows four whole lines inside the preview's box, none cut by the card.
        function test_long_text_fills_four_lines_of_the_preview() {
            startList([text(1, "Words of a long entry that wrap over many lines of the card. ".repeat(20))]);
            const preview = part(0, "previewText");
            compare(preview.lineCount, 4);
            verify(preview.truncated);
            verify(preview.height <= list.previewHeight + 0.5, preview.height + " > " + list.previewHeight);
            verify(preview.height > list.previewHeight * 0.9, preview.height + " leaves the box half empty");
        }

        function files(names) {
            return names.map(n => ({ path: "/nowhere/" + n, isDirectory: false }));
        }

        function test_seven_files_four_per_row() {
            startList([{ id: 1, hash: 5, appName: "Files", files: files(["a.txt", "b.txt", "c.txt", "d.txt", "e.txt", "f.txt", "g.txt"]) }]);
            list.windowWidth = 40 + 4 * (list.previewHeight + 8);
            compare(list.filesPerRow, 4);
            tryVerify(() => findChild(card(0), "overflowText") !== null);
            compare(part(0, "overflowText").text, "+3");
            compare(countNamed(card(0), "fileTile"), 4);
        }

        function test_file_tiles_data() {
            return [
                { tag: "six-letter extension", name: "notes.backup", label: "File", image: false },
                { tag: "no extension", name: "Makefile", label: "File", image: false },
                { tag: "video", name: "movie.mp4", label: "MP4", image: false },
                { tag: "image", name: "photo.PNG", label: "", image: true },
            ];
        }
        function test_file_tiles(data) {
            startList([{ id: 1, hash: 5, appName: "Files", files: files([data.name]) }]);
            const tile = part(0, "fileTile");
            compare(tile.kind === "image", data.image);
            if (!data.image) {
                compare(findChild(tile, "extensionText").text, data.label);
                verify(findChild(tile, "extensionText").visible);
            } else {
                verify(findChild(tile, "tileImage").source.toString().startsWith("image://entries/"));
                verify(!findChild(tile, "extensionText").visible);
            }
        }

        function test_files_per_row() {
            startList([]);
            compare(list.listState.filesPerRowFor(400, 80), 4);
            compare(list.listState.filesPerRowFor(10, 80), 1);
            list.windowWidth = 0;
            compare(list.filesPerRow, 1);
        }

        function test_undecodable_image_shows_the_broken_icon() {
            startList([{ id: 1, hash: 5, appName: "Paint", imageFile: "missing.png" }]);
            const broken = part(0, "brokenImage");
            tryVerify(() => broken.visible, 5000);
            compare(broken.size, 80);
            compare(broken.color, host.scope.colors.error);
        }

        function test_two_changes_keep_the_list_animating() {
            const state = createTemporaryObject(changeComponent, host);
            spy.clear();
            spy.target = state;
            spy.signalName = "listAnimatingChanged";
            // A longer period than the list's 580 ms, so that a slow machine cannot let the first
            // one run out within the 300 ms between the changes.
            state.settleMilliseconds = 3000;
            state.markListChanged();
            tryVerify(() => state.listAnimating);
            wait(300);
            state.markListChanged();
            // The second change restarted the whole period; it settles once, at its end.
            tryVerify(() => state.remainingMilliseconds > 2700);
            verify(state.listAnimating);
            tryVerify(() => !state.listAnimating, 5000);
            compare(spy.count, 2);
        }

        function test_favorite_toggle_starts_no_period() {
            startList([text(2, "b"), text(1, "a")]);
            spy.clear();
            spy.target = bench.listState;
            spy.signalName = "listAnimatingChanged";
            hoverCard(1);
            mouseClick(part(1, "favoriteButton"));
            tryVerify(() => bench.favorite(1), 5000);
            tryVerify(() => card(1).isFavorite, 5000);
            compare(list.favoriteCount, 1);
            wait(50);
            compare(spy.count, 0);
            verify(!list.listAnimating);
        }

        // Cards that scroll out are taken for those that scroll in: each shows its own entry and
        // nothing of the one it showed before (the pointer over it, its actions, its favourite).
        function test_scrolled_cards_show_their_own_entries() {
            const entries = [];
            for (let id = 40; id >= 1; --id)
                entries.push(text(id, "entry " + id, { isFavorite: id % 3 === 0 }));
            startList(entries);
            // The pointer stays over the middle of the list while the wheel scrolls it.
            const x = list.width / 2, y = list.height / 2;
            mouseMove(list, x, y);
            tryVerify(() => card(2).hovered);
            // What the cards on the screen show that is not their entry's, "" when nothing.
            const problems = () => {
                const out = [];
                const pointed = list.indexAt(x, list.contentY + y);
                const first = list.indexAt(x, list.contentY), last = list.indexAt(x, list.contentY + list.height - 1);
                for (let row = first; row <= last; ++row) {
                    const c = list.itemAtIndex(row), id = ids()[row];
                    const seen = [c.entryId, findChild(c, "previewText").text, c.hovered, shows(row, "itemActions"),
                                  findChild(c, "favoriteButton").visible, c.reveal];
                    const wanted = [id, "entry " + id, row === pointed, row === pointed, id % 3 === 0 || row === pointed, 1];
                    if (JSON.stringify(seen) !== JSON.stringify(wanted))
                        out.push("row " + row + ": " + JSON.stringify(seen) + " for " + JSON.stringify(wanted));
                }
                for (let i = 0; i < list.contentItem.children.length; ++i) {
                    const c = list.contentItem.children[i];
                    if (c.objectName === "historyItem" && !c.visible && c.hovered)
                        out.push("a card out of view is hovered");
                }
                return out.join("; ");
            };
            const settled = () => {
                let p = problems();
                for (let i = 0; i < 100 && p !== ""; ++i) {
                    wait(50);
                    p = problems();
                }
                compare(p, "");
            };
            for (let step = 0; step < 3; ++step) {
                for (let i = 0; i < 6; ++i)
                    mouseWheel(list, x, y, 0, -120);
                tryVerify(() => list.indexAt(x, list.contentY) >= 3 * (step + 1), 5000);
                settled();
            }
            for (let i = 0; i < 100 && !list.atYBeginning; ++i) {
                mouseWheel(list, x, y, 0, 120);
                wait(20);
            }
            tryVerify(() => list.atYBeginning, 5000);
            settled();
        }

        function test_a_capture_animates_and_makes_cards_inert() {
            startList([text(1, "a")]);
            // A long period, so that the checks below run inside it on a loaded machine.
            bench.listState.changes.settleMilliseconds = 60000;
            // Every card's reveal as it changes: on a loaded machine one turn of the event loop
            // can outlast the whole transition, so no value between is polled for.
            const reveals = watchReveals();
            bench.listState.model.setEntries([text(2, "b"), text(1, "a")]);
            tryVerify(() => list.listAnimating);
            tryVerify(() => card(0).entryId === 2 && card(0).reveal === 1, 5000);
            // The new card grew in from nothing.
            const grown = reveals.filter(r => r.id === 2).map(r => r.reveal);
            verify(grown.length >= 2 && grown[0] === 0, JSON.stringify(grown));
            mouseMove(card(1), card(1).width / 2, card(1).height / 2);
            mouseClick(card(1), 40, 60);
            verify(!card(1).hovered);
            compare(bench.clipboardWrites(), 0);
            compare(findChild(card(1), "card").layer.enabled, true);
            verify(!card(0).hovered);
            verify(!shows(0, "itemActions"));
            compare(part(0, "typeButton").toolTip, "");
            bench.listState.changes.settleMilliseconds = 100;
            bench.listState.changes.markListChanged();
            tryVerify(() => !list.listAnimating, 5000);
            compare(findChild(card(1), "card").layer.enabled, false);
        }
    }
}
