import QtQuick
import QtTest
import Ostrel

// The language dialog over a stand-in of the program's language choice that records the calls.
TestCase {
    id: testCase
    name: "LanguageDialog"
    when: windowShown
    width: 420
    height: 720

    Component { id: shellComponent; TestShell {} }
    Component { id: dialogComponent; LanguageDialog {} }
    Component {
        id: choiceComponent
        QtObject {
            property string chosenTag: ""
            property var options: [{ tag: "en", label: "English" }, { tag: "de", label: "" },
                                   { tag: "zh-Hant", label: "" }]
            property var calls: []
            property string exportError: ""
            signal selected()
            function preload() {
                calls.push("preload");
                options = [{ tag: "en", label: "English" }, { tag: "de", label: "Deutsch" },
                           { tag: "zh-Hant", label: "繁體中文" }];
            }
            function select(tag) { calls.push("select " + tag); chosenTag = tag; selected(); }
            function suggestedFileName() { return "Ostrel (" + (chosenTag === "" ? "en" : chosenTag) + ").json"; }
            function exportTo(file) { calls.push("export " + file); return exportError; }
        }
    }

    function open(chosenTag) {
        const shell = createTemporaryObject(shellComponent, testCase);
        const languages = createTemporaryObject(choiceComponent, testCase, { chosenTag: chosenTag });
        const state = { answered: false, result: "unset" };
        shell.root.openDialog(dialogComponent, { languages: languages })
            .then(r => { state.answered = true; state.result = r; });
        const dialog = shell.root.currentDialog;
        verify(dialog);
        tryCompare(dialog, "opened", true);
        // Laid out: the last tile stands below the first.
        tryVerify(() => tile(dialog, "zh-Hant") && tile(dialog, "zh-Hant").y > 0, 5000);
        waitForRendering(dialog.contentItem);
        return { shell: shell, languages: languages, dialog: dialog, state: state };
    }

    function tile(dialog, tag) {
        return findChild(dialog.contentItem, "languageTile_" + tag);
    }

    function test_system_first_then_every_language_under_its_preloaded_name() {
        const d = open("");
        compare(d.languages.calls[0], "preload");
        const system = tile(d.dialog, "system");
        verify(system);
        verify(system.chosen);
        compare(tile(d.dialog, "de").label, "Deutsch");
        compare(tile(d.dialog, "zh-Hant").label, "繁體中文");
        verify(system.y < tile(d.dialog, "en").y);
        verify(tile(d.dialog, "en").y < tile(d.dialog, "de").y);
        verify(!tile(d.dialog, "de").chosen);
    }

    function test_choosing_applies_and_closes_without_an_answer_data() {
        return [{ tag: "language", from: "", pick: "de", call: "select de" },
                { tag: "system", from: "de", pick: "system", call: "select " }];
    }
    function test_choosing_applies_and_closes_without_an_answer(data) {
        const d = open(data.from);
        mouseClick(tile(d.dialog, data.pick));
        tryVerify(() => d.state.answered, 5000);
        compare(d.state.result, null);
        compare(d.languages.calls.filter(c => c.startsWith("select")), [data.call]);
    }

    function test_cancel_changes_nothing() {
        const d = open("de");
        mouseClick(findChild(d.dialog, "cancelButton"));
        tryVerify(() => d.state.answered, 5000);
        compare(d.languages.calls, ["preload"]);
        compare(d.languages.chosenTag, "de");
    }

    function test_export_suggests_the_name_of_the_chosen_language() {
        const d = open("zh-Hant");
        const save = findChild(d.dialog, "saveTranslationDialog");
        verify(save);
        d.dialog.exportTranslation();
        verify(String(save.selectedFile).endsWith("/Ostrel (zh-Hant).json"), save.selectedFile);
        save.close();
    }

    function test_the_root_opens_it_over_the_scope_s_language_choice() {
        const shell = createTemporaryObject(shellComponent, testCase);
        const languages = createTemporaryObject(choiceComponent, testCase, { chosenTag: "ja" });
        shell.scope.languages = languages;
        shell.root.openLanguageDialog();
        const dialog = shell.root.currentDialog;
        verify(dialog);
        compare(dialog.objectName, "languageDialog");
        compare(dialog.languages, languages);
        dialog.close();
    }

    function test_a_failed_write_shows_its_text_in_the_message_bar() {
        const d = open("");
        d.languages.exportError = "Permission denied";
        d.dialog.writeTranslation("file:///nowhere/Ostrel (en).json");
        const bar = d.shell.root.messageBar;
        verify(bar.shown);
        compare(bar.text, "Permission denied");
        d.languages.exportError = "";
        d.dialog.writeTranslation("file:///tmp/Ostrel (en).json");
        compare(d.languages.calls.filter(c => c.startsWith("export")).length, 2);
    }
}
