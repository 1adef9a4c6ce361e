// SPDX-License-Identifier: GPL-3.0-or-later
// The recent-file lists, the settings file and the error log.
#include <QTimer>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

#include "commands_support.h"
#include "platform/app.h"
#include "scripted_dialogs.h"

using namespace cmdtest;

namespace {
std::vector<uint8_t> settings_bytes(const std::vector<std::string>& entries) {
  std::vector<uint8_t> bytes(RECENT_ENTRIES * RECENT_ENTRY_SIZE, 0);
  for (size_t i = 0; i < entries.size(); ++i)
    std::copy(entries[i].begin(), entries[i].end(), bytes.begin() + i * RECENT_ENTRY_SIZE);
  return bytes;
}

// Quits the running loop as the user would: "Exit" or the close box.
void quit_later(MainWindow* w, bool closeBox) {
  // The 20 ms delay lets the caller enter app_run() first, so the quit happens inside the running
  // loop rather than before it starts.
  QTimer::singleShot(20, [w, closeBox] {
    if (closeBox)
      w->frame()->close();
    else
      menu_action(w, ID_EXIT)->trigger();
  });
}
}  // namespace

class CommandsRecentTest : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() { setUp("commands_recent"); }
  // Removing the settings file before each test gives every test a first-run start unless the test
  // writes its own file.
  void init() { std::filesystem::remove(settingsFilePath()); }
  void cleanup() { widget_destroy_all(); }

  void filesLiveInTheConfigFolder() {
    std::string config = dir() + "/config/";
    // rfind(config, 0) == 0 is a prefix test: the settings path starts with the config folder.
    QVERIFY(settingsFilePath().rfind(config, 0) == 0);
    // The path must also name something inside that folder, not the folder itself.
    QVERIFY(settingsFilePath().size() > config.size());
    QCOMPARE(std::filesystem::path(settingsFilePath()).filename().string(), std::string("orvane.ini"));
    QCOMPARE(std::filesystem::path(errorLogPath()).filename().string(), std::string("error.log"));
    QCOMPARE(std::filesystem::path(errorLogPath()).parent_path(), std::filesystem::path(settingsFilePath()).parent_path());
  }

  void firstRunShowsEightGreyedEmptyItems() {
    ScriptedDialogs ui;
    MainWindow* w = start();
    // The eight model slots are consecutive ids starting at ID_RECENT_MODEL_1.
    for (int id = ID_RECENT_MODEL_1; id < ID_RECENT_MODEL_1 + 8; ++id) {
      MenuItem item;
      QVERIFY(w->menuBar->findItem(id, &item));
      QCOMPARE(item.text, std::string("(empty)"));
      QVERIFY(!item.enabled);
      // Both the menu bar's record and the Qt action must be disabled.
      QVERIFY(!menu_action(w, id)->isEnabled());
    }
    ui.answerFile(model_file("first.mdx"));
    choose(w, ID_LOAD_MODEL);
    MenuItem item;
    QVERIFY(w->menuBar->findItem(ID_RECENT_MODEL_1, &item));
    // Loading a model puts it in the first slot as "[m] " followed by its full path.
    QCOMPARE(item.text, "[m] " + dir() + "/first.mdx");
    QVERIFY(item.enabled);
    QVERIFY(w->menuBar->findItem(ID_RECENT_MODEL_1 + 1, &item));
    QVERIFY(!item.enabled);
  }

  void aShortSettingsFileFillsWhatItCovers() {
    std::vector<uint8_t> bytes = settings_bytes({"[m] /m/one.mdx", "[m] /m/two.mdx", "", "[m] /m/four.mdx",
                                                 "/p/one.pak"});
    // Cutting the file to 1024 bytes makes it shorter than the full table, and start(true) must
    // still read the fields that are present.
    bytes.resize(1024);
    test_write_file(settingsFilePath(), bytes);
    MainWindow* w = start(true);
    MenuItem item;
    QVERIFY(w->menuBar->findItem(ID_RECENT_MODEL_1 + 1, &item));
    QCOMPARE(item.text, std::string("[m] /m/two.mdx"));
    QVERIFY(item.enabled);
    QVERIFY(w->menuBar->findItem(ID_RECENT_MODEL_1 + 2, &item));
    QCOMPARE(item.text, std::string("(empty)"));
    // An empty field between filled ones stays a greyed "(empty)" item, and the fields after it
    // still load.
    QVERIFY(!item.enabled);
    QVERIFY(w->menuBar->findItem(ID_RECENT_MODEL_1 + 3, &item));
    QCOMPARE(item.text, std::string("[m] /m/four.mdx"));
    for (int i = 4; i < 8; ++i) {
      QVERIFY(w->menuBar->findItem(ID_RECENT_MODEL_1 + i, &item));
      QCOMPARE(item.text, std::string("(empty)"));
    }

    // A field without its zero byte ends at the field's end.
    std::vector<uint8_t> full = settings_bytes({});
    // The first field is filled with no zero byte, so the reader has to stop at the field's end
    // instead of running into the next field.
    std::fill(full.begin(), full.begin() + RECENT_ENTRY_SIZE, 'z');
    test_write_file(settingsFilePath(), full);
    // Clearing the list, then rereading and refreshing, runs the load path again in the same
    // window without a restart.
    w->recentFiles().clear();
    w->readSettings();
    w->refreshRecentMenus();
    QVERIFY(w->menuBar->findItem(ID_RECENT_MODEL_1, &item));
    QCOMPARE(item.text, std::string(RECENT_ENTRY_SIZE, 'z'));
  }

  void quittingWritesTheWholeTable() {
    // The test runs once for the Exit command and once for the close box.
    for (bool closeBox : {false, true}) {
      ScriptedDialogs ui;
      MainWindow* w = start();
      ui.answerFile(model_file("kept.mdx"));
      choose(w, ID_LOAD_MODEL);
      w->recentFiles().rememberPak("/games/kingpin/pak0.pak");
      quit_later(w, closeBox);
      QCOMPARE(app_run(), 0);
      // After a normal quit, app_run returns 0 and the main window is gone.
      QCOMPARE(mainWindow, nullptr);
      std::vector<uint8_t> bytes = test_read_file(settingsFilePath());
      // The whole table is expected: 2048 bytes, with the pak list starting at offset 1024.
      QCOMPARE(bytes.size(), size_t(2048));
      // Reading the bytes as a C string stops at the first field's zero byte.
      std::string first(reinterpret_cast<const char*>(bytes.data()));
      QCOMPARE(first, "[m] " + dir() + "/kept.mdx");
      QCOMPARE(std::string(reinterpret_cast<const char*>(bytes.data() + 1024)), std::string("/games/kingpin/pak0.pak"));
      // No temporary file is left beside it (the preferences file is the
      // program's own).
      int files = 0;
      // This counts the files in the config folder other than the error log and the preferences
      // file, and only the settings file should remain.
      for (auto& e : std::filesystem::directory_iterator(std::filesystem::path(settingsFilePath()).parent_path()))
        files += e.path().filename() != "error.log" && e.path() != preferencesFilePath();
      QCOMPARE(files, 1);

      // The next run reads them back.
      MainWindow* again = start(true);
      MenuItem item;
      QVERIFY(again->menuBar->findItem(ID_RECENT_PAK_1, &item));
      QCOMPARE(item.text, std::string("/games/kingpin/pak0.pak"));
      // Destroying the windows here lets the next pass, or the empty-list check below, start its
      // own window.
      widget_destroy_all();
    }
    // Even empty lists make a whole file.
    MainWindow* w = start();
    quit_later(w, false);
    QCOMPARE(app_run(), 0);
    // With nothing remembered, the file is still the full all-zero table.
    QCOMPARE(test_read_file(settingsFilePath()), settings_bytes({}));
  }

  // Each kind of file dialog starts in the folder last used for that kind,
  // in this run and in the next; save dialogs propose the model's name there.
  void dialogsStartInTheFolderLastUsedForTheirKind() {
    namespace fs = std::filesystem;
    // Removing the preferences file drops any remembered folders, so the first run starts from
    // nothing.
    fs::remove(preferencesFilePath());
    const std::string models = dir() + "/kinds/models", pictures = dir() + "/kinds/pictures",
                      shots = dir() + "/kinds/shots", paks = dir() + "/kinds/paks";
    for (const std::string& d : {models, pictures, shots, paks}) fs::create_directories(d);
    mdx_fixture_write(models + "/m.mdx", model_with_frames({"a", "b"}));
    fs::copy_file(picture_file("kinds.tga"), pictures + "/p.tga", fs::copy_options::overwrite_existing);
    {
      ScriptedDialogs ui;
      MainWindow* w = start();
      // Nothing used yet: the dialogs start in the home folder, not in the
      // program's own folder the program runs in.
      const std::string home = std::getenv("HOME");
      // If home were the working folder, the checks below could not tell the two apart.
      QVERIFY(home != fs::current_path().string());
      ui.answerFile(models + "/m.mdx");
      choose(w, ID_LOAD_MODEL);
      QCOMPARE(ui.files.back().folder, home);
      ui.answerFile(pictures + "/p.tga");
      choose(w, ID_LOAD_BACKGROUND);
      QCOMPARE(ui.files.back().folder, home);
      ui.answerFile(shots + "/view.tga");
      choose(w, ID_SCREENSHOT);
      // The screenshot dialog proposes the loaded model's name with ".tga" in the model's folder.
      QCOMPARE(ui.files.back().folder, models + "/m.tga");
      QVERIFY(fs::exists(shots + "/view.tga"));
      ui.answerFile(paks + "/none.pak");
      // The pak does not exist, but the next run still expects its folder to be remembered.
      choose(w, ID_OPEN_PAK);
      // Already in this run.
      ui.cancelFile();
      choose(w, ID_MERGE_MODEL);
      QCOMPARE(ui.files.back().folder, models);
      // Every scripted answer was used.
      QCOMPARE(ui.unanswered, 0);
      widget_destroy_all();
    }
    // The next run, from the file beside the settings file.
    ScriptedDialogs ui;
    MainWindow* w = start(true);
    // Each entry gives a command and the folder its dialog should start in; model and character
    // share one folder, and background and main skin share another.
    const struct {
      int id;
      std::string folder;
    } expected[] = {{ID_LOAD_MODEL, models},
                    {ID_LOAD_CHARACTER, models},
                    {ID_LOAD_BACKGROUND, pictures},
                    {ID_LOAD_MAIN_SKIN, pictures},
                    {ID_SCREENSHOT, shots},  // no model: the folder alone
                    {ID_OPEN_PAK, paks}};
    for (const auto& e : expected) {
      ui.cancelFile();
      choose(w, e.id);
      QCOMPARE(ui.files.back().folder, e.folder);
    }
    ui.answerFile(models + "/m.mdx");
    choose(w, ID_LOAD_MODEL);
    ui.cancelFile();
    choose(w, ID_SAVE_MD2);
    // The save dialog proposes the model's name with ".md2" in the shots folder.
    QCOMPARE(ui.files.back().folder, shots + "/m.md2");
    // A remembered folder that is gone starts the dialog where it would at first.
    fs::remove_all(pictures);
    ui.cancelFile();
    choose(w, ID_LOAD_BACKGROUND);
    QCOMPARE(ui.files.back().folder, std::string(std::getenv("HOME")));
    // The settings file keeps its layout.
    widget_destroy_all();
    // Remembering folders leaves the settings file at its 2048-byte size.
    QCOMPARE(test_file_size(settingsFilePath()), size_t(2048));
  }

  void fatalErrorWritesOneLineAndExitsWithOne() {
    std::string log = errorLogPath();
    {
      // The log is filled with two lines first, so the test shows that fatalError replaces the
      // file instead of appending to it.
      std::ofstream(log) << "an older, longer log\nwith two lines\n";
    }
    // fatalError ends the process, so it runs in a forked child and the parent checks the exit
    // status.
    pid_t child = fork();
    if (child == 0) fatalError("src/orvane/capture_commands.cpp", 321, "AVIFileOpen failed");
    QVERIFY(child > 0);
    int status = 0;
    QCOMPARE(waitpid(child, &status, 0), child);
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 1);
    std::vector<uint8_t> bytes = test_read_file(log);
    // The log holds exactly one "file:line: message" line, and the older text is gone.
    QCOMPARE(std::string(bytes.begin(), bytes.end()),
             std::string("src/orvane/capture_commands.cpp:321: AVIFileOpen failed\n"));

    // Without a place for the log the status is still 1.
    child = fork();
    if (child == 0) {
      // The config folder is pointed at a path under /proc that cannot be created, so the log
      // cannot be written.
      qputenv("XDG_CONFIG_HOME", "/proc/no/such/place");
      fatalError("x.cpp", 1, "no log");
    }
    QCOMPARE(waitpid(child, &status, 0), child);
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 1);
  }
};

// QTEST_MAIN builds the application and runs each private slot in order, with init and cleanup
// around every test.
QTEST_MAIN(CommandsRecentTest)
#include "test_commands_recent.moc"
