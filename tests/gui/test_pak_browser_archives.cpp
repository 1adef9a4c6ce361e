// SPDX-License-Identifier: GPL-3.0-or-later
// The PAK panel over archives nobody here wrote (a game's own archive, one
// built from Irrlicht's models, pictures and sounds), over hostile archives,
// and playing sounds out of an archive through SDL's disk driver.
#include <QTreeWidget>
#include <QtTest>
#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "fixtures/md2_to_mdx.h"
#include "fixtures/wav_writer.h"
#include "io/byte_reader.h"
#include "pak_browser_support.h"
#include "platform/controls.h"
#include "scripted_dialogs.h"
#include "platform/sound.h"
#include "view/model_view.h"

using namespace pak_test;
namespace fs = std::filesystem;

namespace {
// Folder for this run's archives, extracted files, scratch files and settings; initTestCase sets
// it, and every test slot writes under it.
std::string g_dir;

// The device may run some silence before the sound starts.
std::vector<uint8_t> without_leading_silence(std::vector<uint8_t> bytes) {
  // Counts the zero bytes at the front and cuts them off, so an all-zero input comes back empty.
  // Any zero bytes that open the sound's own data go with them.
  size_t i = 0;
  while (i < bytes.size() && bytes[i] == 0) ++i;
  bytes.erase(bytes.begin(), bytes.begin() + std::ptrdiff_t(i));
  return bytes;
}

bool starts_with(const std::vector<uint8_t>& bytes, const std::vector<uint8_t>& prefix) {
  // A prefix longer than the bytes gives false; an empty prefix always matches.
  return bytes.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), bytes.begin());
}

// Writes v little-endian over four bytes starting at at, with no bounds check, so the caller must
// keep at + 4 within bytes. Negative values go through uint32_t as two's complement: -1 writes ff
// ff ff ff, and 90000 writes 90 5f 01 00.
void put_i32(std::vector<uint8_t>& bytes, size_t at, int32_t v) {
  for (int i = 0; i < 4; ++i) bytes[at + size_t(i)] = uint8_t(uint32_t(v) >> (8 * i));
}
}  // namespace

// QtTest runs the private slots in the order they are declared and calls cleanup after each one,
// so every test starts with no widgets and no sound.
class PakBrowserArchivesTest : public QObject {
  Q_OBJECT

private slots:
  // Set before any window starts, so the viewer's scratch files and its settings land under g_dir
  // rather than in the user's own folders.
  void initTestCase() {
    g_dir = test_temp_dir("pak_browser_archives");
    ::setenv("TMPDIR", g_dir.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (g_dir + "/config").c_str(), 1);
  }
  // Shutting sound down after each test lets the next one choose its audio driver afresh from
  // SDL_AUDIODRIVER.
  void cleanup() {
    widget_destroy_all();
    sound_shutdown();
  }

  void listsAndCopiesOutOfAGameArchive() {
    const std::string pak = std::string(ORVANE_TESTDATA_DIR) + "/quakespasm.pak";
    // The archive is fetched data that is not built here; the test skips rather than fails when it
    // is absent.
    if (!fs::exists(pak)) QSKIP("quakespasm.pak missing: run tools/fetch-test-data.sh build/testdata");
    MainWindow* w = start();
    PakBrowser* b = w->pakBrowser;
    ScriptedDialogs ui;
    w->openPakFile(pak);
    QCOMPARE(b->pakPath, pak);
    // In the shape, a folder ends with " +" and each level below it is indented by two more
    // spaces.
    const std::vector<std::string> expected = {
        "gfx +",           "  conback.lmp",   "maps +",          "  e1m1@c49d.ent", "  e1m2@0caa.ent",
        "  e1m4@958e.ent", "  e2m2@fbfe.ent", "  e2m3@237a.ent", "  e2m7@10a8.ent", "default.cfg"};
    QCOMPARE(shape(b->tree), expected);
    // Both scripted answers are queued before the right-click: first the popup's choice, then the
    // file name the save dialog returns. The extracted file is then compared with the entry as
    // read straight from the archive.
    for (const char* entry : {"default.cfg", "gfx/conback.lmp"}) {
      const std::string out = g_dir + "/" + fs::path(entry).filename().string();
      ui.answerPopup(PAK_EXTRACT);
      ui.answerFile(out);
      right_click(b, entry);
      std::vector<uint8_t> stored;
      QVERIFY(pak_read_entry(pak.c_str(), entry, stored));
      QCOMPARE(test_read_file(out), stored);
    }
    // No message box was shown during any of the copies.
    QVERIFY(ui.boxes.empty());
  }

  void loadsIrrlichtModelsPicturesAndSounds() {
    const std::string media = test_data_dir("irrlicht");
    if (media.empty()) QSKIP("Irrlicht media missing: run tools/fetch-test-data.sh build/testdata");
    std::vector<uint8_t> sydney, gun;
    // The models are converted to MDX in memory from the fetched MD2 files, and the converted
    // bytes are what goes into the archive.
    QVERIFY(md2_to_mdx_bytes(test_read_file(media + "/sydney.md2"), sydney));
    QVERIFY(md2_to_mdx_bytes(test_read_file(media + "/gun.md2"), gun));
    const std::string tga = g_dir + "/sydney.tga";
    // A non-zero status from convert means ImageMagick is not installed, so the test skips.
    if (test_run({{"convert", media + "/sydney.bmp", "-type", "TrueColor", tga}}).status != 0)
      QSKIP("ImageMagick's convert is missing");
    const std::string pak = g_dir + "/irrlicht.pak";
    QVERIFY(pak_fixture_write(pak, {{"models/sydney/tris.mdx", sydney},
                                    {"models/gun/tris.mdx", gun},
                                    {"pics/sydney.tga", test_read_file(tga)},
                                    {"pics/particle.tga", test_read_file(media + "/Particle.tga")},
                                    {"sound/impact.wav", test_read_file(media + "/impact.wav")}}));

    MainWindow* w = start();
    PakBrowser* b = w->pakBrowser;
    ScriptedDialogs ui;
    w->openPakFile(pak);
    // A double-click on a model loads it as the main model, which is slot 0. Its vertex and frame
    // counts must match the same bytes parsed directly.
    double_click(b, "models/sydney/tris.mdx");
    mdx_model_t* model = w->modelView->model(0);
    QVERIFY(model);
    const mdx_model_ptr direct = mdx_read_model_from_bytes(sydney.data(), sydney.size());
    QVERIFY(direct);
    QCOMPARE(model->header.num_verts, direct->header.num_verts);
    QCOMPARE(model->header.num_frames, direct->header.num_frames);
    // The animation list has more than one choice, so the frames were split into animations.
    QVERIFY(w->animationChoice->count() > 1);

    // Merge puts the gun in model slot 1. Background and water then fill picture slots 3 and 4, as
    // the checks below expect.
    ui.answerPopup(PAK_MERGE_MODEL);
    right_click(b, "models/gun/tris.mdx");
    QVERIFY(w->modelView->model(1));
    ui.answerPopup(PAK_LOAD_BACKGROUND);
    right_click(b, "pics/sydney.tga");
    QVERIFY(w->modelView->picture(3));
    ui.answerPopup(PAK_LOAD_WATER);
    right_click(b, "pics/particle.tga");
    QVERIFY(w->modelView->picture(4));
    QVERIFY(ui.boxes.empty());
    // No sound output (the dummy driver plays into nothing): told once, not
    // at every double-click.
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    // Shutting down first makes the dummy driver be picked up at the next play.
    sound_shutdown();
    double_click(b, "sound/impact.wav");
    double_click(b, "sound/impact.wav");
    // The scratch file written for playing holds the entry's bytes unchanged.
    QCOMPARE(test_read_file(PakBrowser::scratchPath("44.wav")), test_read_file(media + "/impact.wav"));
    ::unsetenv("SDL_AUDIODRIVER");
    sound_shutdown();
    // The two double-clicks together give exactly one box.
    QCOMPARE(only_box_text(ui), std::string("Error playing sound.\nNo sound output."));
  }

  // Each case spoils one field of a sound archive: the archive either does
  // not open (and the one on show stays) or lists what lies inside the
  // file, and an entry whose data is not there fails to come out.
  void survivesHostileArchives() {
    // Three entries, so each has its own directory record, indexed 0 to 2.
    const std::vector<pak_fixture_entry> entries = {{"models/a/tris.mdx", model_bytes({}, 2)},
                                                    {"pics/b.tga", picture_bytes()},
                                                    {"c.txt", text_bytes("ccc")}};
    const std::vector<uint8_t> good = pak_fixture_bytes(entries);
    struct Case {
      const char* name;
      // An offset into the whole archive; the value goes there through put_i32.
      size_t at;  // byte to overwrite
      int32_t value;
      bool opens;
      std::vector<std::string> shape;  // when it opens
    };
    // The cases treat rec as that record's data offset field and rec + 4 as its length field. rec2
    // lies just after c.txt's 56-byte name.
    const size_t rec = pak_fixture_record_offset(good, 0);   // the record of models/a/tris.mdx
    const size_t rec2 = pak_fixture_record_offset(good, 2);  // c.txt
    // The shape expected when a spoilt field still lets all three entries be listed.
    const std::vector<std::string> all = {"models +", "  a +", "    tris.mdx", "pics +", "  b.tga", "c.txt"};
    // Only the directory offset cases and the negative length case fail to open. A directory
    // length too large still opens and lists everything, and so do the four entry-field cases.
    const std::vector<Case> cases = {
        {"directory past the end", PAK_FIXTURE_DIR_LENGTH, 64 * 1000, true, all},
        {"directory offset past the end", PAK_FIXTURE_DIR_OFFSET, 1 << 30, false, {}},
        {"negative directory offset", PAK_FIXTURE_DIR_OFFSET, -64, false, {}},
        {"negative directory length", PAK_FIXTURE_DIR_LENGTH, -640, false, {}},
        {"huge directory length", PAK_FIXTURE_DIR_LENGTH, 0x7fffffc0, true, all},
        {"negative entry offset", rec, -1000, true, all},
        {"huge entry length", rec + 4, 0x7fffffff, true, all},
        {"negative entry length", rec + 4, -1, true, all},
        {"entry offset past the end", rec, 1 << 30, true, all},
        {"unterminated name", rec2 - 8, 0x41414141, true, {}},
    };
    MainWindow* w = start();
    PakBrowser* b = w->pakBrowser;
    ScriptedDialogs ui;
    const std::string shown = g_dir + "/shown.pak";
    pak_fixture_write(shown, {{"shown.txt", text_bytes("s")}});
    for (const Case& c : cases) {
      std::vector<uint8_t> bytes = good;
      // Each case starts again from the good bytes and changes a single 32-bit field.
      put_i32(bytes, c.at, c.value);
      if (std::string(c.name) == "unterminated name") {
        // Fill all 56 bytes of c.txt's name: the record is listed under all
        // 56, greyed, with the warning pak list gives.
        std::fill(bytes.begin() + std::ptrdiff_t(rec2 - 56), bytes.begin() + std::ptrdiff_t(rec2), uint8_t('n'));
      }
      const std::string path = g_dir + "/hostile.pak";
      test_write_file(path, bytes);
      // Opening the small archive first gives a known archive on show. A failed open must then
      // leave it there.
      QVERIFY(b->openArchive(shown.c_str()));
      ui.boxes.clear();
      w->openPakFile(path);
      if (!c.opens) {
        // The first line as always, the reader's reason on the second.
        const std::string text = only_box_text(ui);
        // "Error loading PAK file\n" is 23 characters long, so a length above 23 means a reason
        // follows on a second line.
        QVERIFY2(text.rfind("Error loading PAK file\n", 0) == 0 && text.size() > 23, text.c_str());
        QCOMPARE(b->pakPath, shown);
        QVERIFY(item_at(b->tree, "shown.txt"));
        continue;
      }
      // The case name is printed if this check fails.
      QVERIFY2(ui.boxes.empty(), c.name);
      QCOMPARE(b->pakPath, path);
      if (std::string(c.name) == "unterminated name") {
        const std::string full(56, 'n');
        QCOMPARE(shape(b->tree), (std::vector<std::string>{"models +", "  a +", "    tris.mdx", "pics +", "  b.tga", full}));
        TreeItem* item = item_at(b->tree, full);
        QVERIFY(b->tree->isGreyed(item));
        QCOMPARE(b->tree->itemTooltip(item),
                 std::string("its name fills all 56 bytes with no terminating zero, so it may be cut short"));
        // Its data is whole, and comes out by that name.
        const std::string out = g_dir + "/long-name.out";
        ui.answerPopup(PAK_EXTRACT);
        ui.answerFile(out);
        right_click(b, full);
        QVERIFY(ui.boxes.empty());
        QCOMPARE(test_read_file(out), text_bytes("ccc"));
        continue;
      }
      QCOMPARE(shape(b->tree), c.shape);
      // Only the entry offset and entry length cases reach this block. The first entry's data is
      // then tried both by Extract and by a double-click.
      if (c.at == rec || c.at == rec + 4) {
        // The spoilt entry does not come out, and no file appears.
        const std::string out = g_dir + "/spoilt.out";
        ui.answerPopup(PAK_EXTRACT);
        ui.answerFile(out);
        right_click(b, "models/a/tris.mdx");
        // rfind with position 0 is a prefix test; the reason that follows the entry name is not
        // checked here.
        QVERIFY(only_box_text(ui).rfind("Error extracting from PAK file.\nentry \"models/a/tris.mdx\"", 0) == 0);
        QVERIFY(!fs::exists(out));
        ui.boxes.clear();
        double_click(b, "models/a/tris.mdx");
        QVERIFY(only_box_text(ui).rfind("Error extracting from PAK file.\nentry \"models/a/tris.mdx\"", 0) == 0);
        // The entries around it are whole.
        ui.boxes.clear();
        double_click(b, "pics/b.tga");
        QVERIFY2(ui.boxes.empty(), c.name);
      }
    }
  }

  // An entry whose data lies past the end stays listed, greyed, the reason
  // in its tooltip; loading, extracting or playing it tells that reason.
  void anEntryPastTheEndIsGreyedWithItsReason() {
    std::vector<uint8_t> bytes = pak_fixture_bytes({{"models/a/tris.mdx", model_bytes({}, 2)},
                                                    {"pics/b.tga", picture_bytes()},
                                                    {"sound/c.wav", text_bytes("RIFF")}});
    // Record 0 is the model and record 2 the sound; record 1, the picture, is left whole.
    const size_t model = pak_fixture_record_offset(bytes, 0), sound = pak_fixture_record_offset(bytes, 2);
    put_i32(bytes, model, 90000);
    put_i32(bytes, model + 4, 4096);
    // The sound's offset field is not touched. Its data starts after the 12-byte header and the
    // two entries stored before it.
    const size_t soundOffset = 12 + model_bytes({}, 2).size() + picture_bytes().size();
    // 1 << 20 is 1048576, the length that soundWhy names.
    put_i32(bytes, sound + 4, 1 << 20);
    const std::string path = g_dir + "/past-end.pak";
    test_write_file(path, bytes);
    const std::string size = std::to_string(bytes.size());
    const std::string modelWhy = "4096 bytes at offset 90000 run past the end of the archive (" + size + " bytes)";
    const std::string soundWhy = "1048576 bytes at offset " + std::to_string(soundOffset) +
                                 " run past the end of the archive (" + size + " bytes)";

    MainWindow* w = start();
    PakBrowser* b = w->pakBrowser;
    ScriptedDialogs ui;
    w->openPakFile(path);
    QVERIFY(ui.boxes.empty());
    QCOMPARE(b->pakPath, path);
    QCOMPARE(w->recentFiles().entry(4), path);
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"models/a/tris.mdx", modelWhy}, {"sound/c.wav", soundWhy}, {"pics/b.tga", ""}, {"models/a", ""}, {"models", ""}};
    auto* qtree = static_cast<QTreeWidget*>(b->tree->native());
    // A greyed row is expected to be drawn in the palette's disabled text colour.
    const QColor grey = qtree->palette().color(QPalette::Disabled, QPalette::Text);
    for (const auto& [row, why] : rows) {
      TreeItem* item = item_at(b->tree, row);
      QVERIFY2(item, row.c_str());
      QCOMPARE(b->tree->isGreyed(item), !why.empty());
      QCOMPARE(b->tree->itemTooltip(item), why);
      // What Qt draws and shows for the row.
      auto* q = reinterpret_cast<QTreeWidgetItem*>(item);
      // Reads the tooltip role and the foreground brush from Qt itself, not only through the
      // tree's own accessors.
      QCOMPARE(q->data(0, Qt::ToolTipRole).toString().toStdString(), why);
      if (!why.empty()) QCOMPARE(q->foreground(0).color(), grey);
    }

    // A real double-click on the greyed row: the reason, and nothing loaded.
    qtree->expandAll();
    // Expanding and then handling events lays out the rows, and scrolling brings the row on
    // screen, so visualItemRect gives a point that a click can reach.
    QCoreApplication::processEvents();
    auto* row = reinterpret_cast<QTreeWidgetItem*>(item_at(b->tree, "models/a/tris.mdx"));
    qtree->scrollToItem(row);
    QTest::mouseDClick(qtree->viewport(), Qt::LeftButton, Qt::NoModifier, qtree->visualItemRect(row).center());
    // QTRY_COMPARE waits while events are handled until the box appears.
    QTRY_COMPARE(ui.boxes.size(), size_t(1));
    const std::string modelText = "Error extracting from PAK file.\nentry \"models/a/tris.mdx\": " + modelWhy;
    QCOMPARE(ui.boxes[0].text, modelText);
    // Model slot 0 stays empty after the failed load.
    QCOMPARE(w->modelView->model(0), nullptr);
    ui.boxes.clear();

    const std::string out = g_dir + "/past-end.out";
    ui.answerPopup(PAK_EXTRACT);
    ui.answerFile(out);
    right_click(b, "models/a/tris.mdx");
    QCOMPARE(only_box_text(ui), modelText);
    QVERIFY(!fs::exists(out));
    // The failed Extract leaves no file and adds no note.
    QVERIFY(ui.notes.empty());
    ui.boxes.clear();

    double_click(b, "sound/c.wav");
    QCOMPARE(only_box_text(ui), "Error extracting from PAK file.\nentry \"sound/c.wav\": " + soundWhy);
  }

  void listsSixtyFiveThousandEntries() {
    std::vector<pak_fixture_entry> entries;
    // Entry i goes under f(i % 16)/g(i % 256). The root therefore holds 16 folders. f3 holds the
    // 16 g folders whose number leaves 3 when divided by 16 (3, 19, ..., 243). f3/g35 holds 65536
    // / 256 = 256 entries. For e65315, 65315 % 16 is 3 and 65315 % 256 is 35.
    for (int i = 0; i < 65536; ++i)
      entries.push_back({"f" + std::to_string(i % 16) + "/g" + std::to_string(i % 256) + "/e" + std::to_string(i) + ".txt", {}});
    const std::string pak = g_dir + "/big.pak";
    QVERIFY(pak_fixture_write(pak, entries));
    MainWindow* w = start();
    PakBrowser* b = w->pakBrowser;
    w->openPakFile(pak);
    QCOMPARE(b->pakPath, pak);
    QCOMPARE(b->tree->itemChildren(nullptr).size(), size_t(16));
    QCOMPARE(b->tree->itemChildren(item_at(b->tree, "f3")).size(), size_t(16));
    QCOMPARE(b->tree->itemChildren(item_at(b->tree, "f3/g35")).size(), size_t(256));
    ScriptedDialogs ui;
    ui.answerPopup(PAK_EXTRACT);
    ui.answerFile(g_dir + "/empty.out");
    right_click(b, "f3/g35/e65315.txt");
    QVERIFY(ui.boxes.empty());
    // Every entry is empty, so the extracted file has size 0 but must still be created.
    QCOMPARE(test_file_size(g_dir + "/empty.out"), size_t(0));
    QVERIFY(fs::exists(g_dir + "/empty.out"));
  }

  // The browser's double-click plays the entry; a second sound cuts off the
  // first.
  void doubleClickPlaysTheSoundEntry() {
    // Two channels, 22050 Hz, 16-bit samples.
    const wav_fixture_format format{2, 22050, 16};
    const std::vector<uint8_t> first = wav_fixture_pattern16(22050 * 3, 2, 1);  // three seconds
    // 22050 / 5 is 4410, a fifth of a second at 22050 Hz.
    const std::vector<uint8_t> second = wav_fixture_pattern16(22050 / 5, 2, 2);
    const std::string pak = g_dir + "/sounds.pak";
    QVERIFY(pak_fixture_write(pak, {{"sound/first.wav", wav_fixture_bytes(format, first)},
                                    {"sound/second.WAV", wav_fixture_bytes(format, second)}}));
    MainWindow* w = start();
    PakBrowser* b = w->pakBrowser;
    ScriptedDialogs ui;
    w->openPakFile(pak);

    sound_shutdown();  // the driver is chosen when audio starts
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    const std::string outFirst = g_dir + "/first.raw", outSecond = g_dir + "/second.raw";
    ::setenv("SDL_DISKAUDIOFILE", outFirst.c_str(), 1);
    const auto started = std::chrono::steady_clock::now();
    double_click(b, "sound/first.wav");
    // Playing goes on after the click returns.
    QVERIFY(std::chrono::steady_clock::now() - started < std::chrono::seconds(2));
    QVERIFY(sound_is_playing());
    // Waits for the first 16384 bytes, so the first sound is already playing when the second
    // starts.
    QVERIFY(test_wait_for_bytes(outFirst, 16384));

    // The second sound stops the first and then plays into the file named now.
    ::setenv("SDL_DISKAUDIOFILE", outSecond.c_str(), 1);
    double_click(b, "sound/second.WAV");
    const size_t firstSize = test_file_size(outFirst);
    // The file's size is taken right after the second click. Less than half of the first sound's
    // data shows that it was cut off.
    QVERIFY(firstSize < first.size() / 2);
    const std::vector<uint8_t> playedFirst = without_leading_silence(test_read_file(outFirst));
    QVERIFY(!playedFirst.empty());
    // With the leading silence removed, what was written must match the start of the first pattern
    // byte for byte.
    QVERIFY(std::equal(playedFirst.begin(), playedFirst.end(), first.begin()));
    QVERIFY(ui.boxes.empty());
    // Waits for all of the second sound plus a margin of 16384 bytes.
    QVERIFY(test_wait_for_bytes(outSecond, second.size() + 16384));
    sound_stop();
    // The first file has not grown since the second sound started, so the first sound stopped for
    // good.
    QCOMPARE(test_file_size(outFirst), firstSize);
    QVERIFY(starts_with(without_leading_silence(test_read_file(outSecond)), second));
    ::unsetenv("SDL_AUDIODRIVER");
    ::unsetenv("SDL_DISKAUDIOFILE");
  }

private:
  // When there is not exactly one box, a failing QCOMPARE shows the count in its place, as in "(2
  // boxes)".
  static std::string only_box_text(const ScriptedDialogs& ui) {
    return ui.boxes.size() == 1 ? ui.boxes[0].text : "(" + std::to_string(ui.boxes.size()) + " boxes)";
  }
};

// Creates the application object and runs the slots in order.
QTEST_MAIN(PakBrowserArchivesTest)
#include "test_pak_browser_archives.moc"
