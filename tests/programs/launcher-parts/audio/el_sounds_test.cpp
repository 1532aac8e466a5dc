// The audio player component against a stub decoder module that records every call: loading
// and binding, the settings passed on, the operations and their error rule, the callbacks and
// events, the collection and FindPlayer, loading the modules of a folder, the reasons the user
// reads, and one run through our MP3 module into a WAV file.

#include "programs/launcher-parts/audio/el_sounds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "lib/cmn/ap00_cmn.h"
#include "lib/cmn/zu_parts.h"
#include "platform/core/cp932.h"
#include "platform/plugin/shared_library.h"
#include "tests/plugins/silent_mp3.h"
#include "tests/programs/launcher-parts/audio/stub_state.h"
#include "tests/support/build_tree.h"
#include "tests/support/temp_dir.h"
#include "tests/support/track_lines.h"
#include "tests/support/wait_until.h"

namespace {

using sorvane::testing::TrackLines;

using sorvane::audio::LoadDecoderModules;
using sorvane::audio::TElPlayer;
using sorvane::audio::TElPlayerMan;
using sorvane::audio::TElPlayers;
using sorvane::audio::TElSException;
using sorvane::audio::TElSInputMode;
using sorvane::audio::TElSOutputMode;
using sorvane::testing::TempDir;

// The modules the build made for these tests.
const std::string kStubEsp = sorvane::testing::builtFile(STUB_ESP_PATH);
// A stub built without one of the entry points; loading it fails with code 10 and a trace line
// naming ESEQ, and LoadDecoderModules passes over a copy of it.
const std::string kStubNoEseq = sorvane::testing::builtFile(STUB_NO_ESEQ_PATH);
// The real MP3 module; only the last test loads it, to play a generated file into a WAV file.
const std::string kMpg123Esp = sorvane::testing::builtFile(MPG123_ESP_PATH);

// Runs `call` and gives the code of the TElSException it raised, -1 when it raised none.
int raisedCode(const std::function<void()>& call) {
    // Only TElSException is caught, so any other exception escapes and fails the test. -1 is kept
    // for "nothing raised" because a refused call may raise code 0, as the setter test shows.
    try {
        call();
    } catch (const TElSException& e) {
        return e.ErrorCode();
    }
    return -1;
}

// Each test starts from a fresh StubState: the fixture reaches the stub's state through its own
// load of the stub file and resets it before the test body runs.
class PlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // If the stub cannot be loaded, the test stops here with the loader's own error text.
        ASSERT_TRUE(stubLibrary_.load(kStubEsp)) << stubLibrary_.error();
        // Players load the same file, so the calls they make are recorded in the state this
        // function hands back.
        auto get = reinterpret_cast<StubGetStateFn>(stubLibrary_.symbol("StubGetState"));
        ASSERT_NE(get, nullptr);
        // The state is reset to its defaults, so failCall, failCode and recorded calls left by an
        // earlier test cannot leak into this one.
        stub_ = get();
        *stub_ = StubState{};
    }

    // A player with the stub loaded and the recorded calls cleared.
    TElPlayer& loadedPlayer() {
        // Add puts the player in manager_'s collection, so the manager frees it and unloads its
        // module when the fixture ends.
        TElPlayer& player = manager_.Players().Add();
        player.SetPathToDLL(kStubEsp);
        // Loading records ESInitModule, ESSetOutCB and ESSetInCB; the clear below drops them, so a
        // test compares only the calls made after this point.
        player.LoadModule();
        stub_->calls.clear();
        return player;
    }

    // The recorded calls without the error queries.
    std::vector<std::string> calls() const {
        // After a failure the player queries the module's last error, so these queries appear in
        // the stub's calls. They are dropped here so the expected lists hold only the operations.
        std::vector<std::string> result;
        for (const std::string& call : stub_->calls) {
            // rfind with position 0 is a prefix test: "ESLastError(h)" is dropped, while
            // "ESOpen(h)" is kept.
            if (call.rfind("ESLastError", 0) != 0) result.push_back(call);
        }
        return result;
    }

    sorvane::platform::SharedLibrary stubLibrary_;  // keeps the stub's state alive between loads
    StubState* stub_ = nullptr;
    // Declared after stub_ and stubLibrary_, so it is destroyed first and unloads its players
    // while the stub file is still loaded.
    TElPlayerMan manager_;
};

// FailureReason's reason depends on the file as well as the code. The expected texts go through
// ansi, so both sides of the comparison are in the same encoding.
TEST(ElSExceptionTest, TheUserReadsWhyInJapaneseAndAnUnopenableFileByTheSystemsReason) {
    using sorvane::platform::ansi;
    TempDir dir;
    // missing is never written while noise exists but holds no frames, so the same ES_ERR_INPUT
    // code gives "not found" for one and "not readable as audio" for the other.
    const std::string missing = sorvane::platform::fromUtf8(dir.file("missing.mp3"));
    const std::string noise = sorvane::platform::fromUtf8(dir.write("noise.mp3", "no frames"));
    struct Case {
        int code;
        std::string file;
        std::string reason;
    };
    // A code with no text of its own, such as 42, gets the generic decoder text with the number
    // written into it.
    const std::vector<Case> cases = {
        {ES_ERR_OUTPUT, noise, ansi("音声を出力できる装置がありません。")},
        {ES_ERR_INPUT, missing, ansi("見つかりません。")},
        {ES_ERR_INPUT, noise, ansi("音声ファイルとして読めません。")},
        {ES_ERR_LOAD, "", ansi("デコーダモジュールを読み込めませんでした。")},
        {42, "", ansi("デコーダのエラーです (コード 42)")},
    };
    // The code and file are streamed out so that a failure names its case.
    for (const Case& c : cases)
        EXPECT_EQ(sorvane::audio::FailureReason(c.code, c.file), c.reason) << c.code << " " << c.file;
}

TEST(ElSExceptionTest, CarriesTheCodeAndItsText) {
    // Codes that have a text of their own carry it; any other code, such as 42, reads "Decoder
    // error" followed by the number.
    const std::vector<std::pair<int, std::string>> cases = {
        {0, "No error"},
        {5, "Input stream failure"},
        {9, "One of callback functions needed to perform an operation not defined"},
        {10, "Failed to load or initialize decoder module"},
        {11, "Module not initialized"},
        {42, "Decoder error 42"},
    };
    for (const auto& [code, text] : cases) {
        const TElSException e(code);
        EXPECT_EQ(e.ErrorCode(), code);
        EXPECT_EQ(e.message(), text);
    }
}

// Until a module is initialised, Version answers -1, the two texts are the placeholder, and
// Extensions is empty.
TEST_F(PlayerTest, NewItemHasTheDocumentedDefaults) {
    TElPlayer& player = manager_.Players().Add();
    EXPECT_EQ(player.InputMode(), TElSInputMode::imFile);
    EXPECT_EQ(player.OutputMode(), TElSOutputMode::omMMSystem);
    EXPECT_EQ(player.BuffersCount(), 8);
    EXPECT_EQ(player.BufferSize(), 16384);
    EXPECT_EQ(player.OutputDevNum(), 0);
    EXPECT_FALSE(player.Initialized());
    EXPECT_EQ(player.Version(), -1);
    EXPECT_EQ(player.ModuleName(), "(Module not initialized)");
    EXPECT_EQ(player.About(), "(Module not initialized)");
    EXPECT_EQ(player.Extensions(), "");
}

TEST_F(PlayerTest, LoadBindsInitialisesAndRegistersTheCallbacksUnloadDeInitialises) {
    TElPlayer& player = manager_.Players().Add();
    player.SetPathToDLL(kStubEsp);
    // Setting Initialized to true loads the module named by the path. The module is initialised
    // first and then the two callbacks are registered, each with the player's address as the user
    // pointer.
    player.SetInitialized(true);
    EXPECT_TRUE(player.Initialized());
    EXPECT_EQ(calls(), (std::vector<std::string>{"ESInitModule()", "ESSetOutCB(h)", "ESSetInCB(h)"}));
    // The stub's callbacks receive this pointer back, so they can find the player to raise its
    // events.
    EXPECT_EQ(stub_->outputUser, &player);
    EXPECT_EQ(stub_->inputUser, &player);

    // These values are exactly what the stub module reports, passed through unchanged.
    EXPECT_EQ(player.Version(), 0x0203);
    EXPECT_EQ(player.ModuleName(), "Stub decoder");
    EXPECT_EQ(player.About(), "Records every call");
    EXPECT_EQ(player.Extensions(), ".mp3;.Wav");
    // With the module's text queries failing, the player answers its fallbacks "Unknown module"
    // and "Unknown module ... " and an empty extension list.
    stub_->textsFail = true;
    EXPECT_EQ(player.ModuleName(), "Unknown module");
    EXPECT_EQ(player.About(), "Unknown module ... ");
    EXPECT_EQ(player.Extensions(), "");

    stub_->calls.clear();
    player.SetInitialized(true);  // the current value: nothing happens
    EXPECT_TRUE(calls().empty());
    // Switching to false deinitialises the module with its handle, and Version falls back to -1.
    player.SetInitialized(false);
    EXPECT_FALSE(player.Initialized());
    EXPECT_EQ(calls(), (std::vector<std::string>{"ESDeInitModule(h)"}));
    EXPECT_EQ(player.Version(), -1);
}

// TrackLines is local to this test, so ap00Cmn.objParts is cleared at the end; otherwise later
// code would trace into a destroyed object.
TEST_F(PlayerTest, ModulesThatCannotBeLoadedOrInitialisedAreRefused) {
    TempDir dir;
    TrackLines trace;
    sorvane::lib::ap00Cmn.objParts = &trace;
    struct Case {
        const char* what;
        std::string path;
        // What the stub's init call answers. 0 is refused with code 11; the value used in the
        // other cases lets init succeed.
        intptr_t initResult;
        int code;
        const char* traced;  // a part of the trace line, "" for none
    };
    // The first four cases fail while loading, with code 10 and one trace line naming the file or
    // the missing entry. The last one loads but its init answers 0, giving code 11 with no trace
    // line checked.
    const std::vector<Case> cases = {
        {"missing file", dir.file("none.esp"), 0x5150, 10, "none.esp"},
        {"not a shared object", dir.write("text.esp", "not a library"), 0x5150, 10, "text.esp"},
        {"relative path", "stub.esp", 0x5150, 10, "stub.esp"},
        {"an entry point missing", kStubNoEseq, 0x5150, 10, "ESEQ"},
        {"initialisation answers 0", kStubEsp, 0, 11, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        trace.lines.clear();
        stub_->initResult = c.initResult;
        // A player outside any collection, destroyed at the end of each iteration.
        TElPlayer player;
        player.SetPathToDLL(sorvane::platform::fromUtf8(c.path));
        EXPECT_EQ(raisedCode([&] { player.LoadModule(); }), c.code);
        EXPECT_FALSE(player.Initialized());
        // A failed load leaves no module behind, so later operations still raise code 11.
        EXPECT_EQ(raisedCode([&] { player.Open(); }), 11);
        // Only cases with a non-empty traced part check the trace, and then exactly one line must
        // have been written.
        if (*c.traced != '\0') {
            ASSERT_EQ(trace.lines.size(), 1u);
            EXPECT_NE(trace.lines[0].find(c.traced), std::string::npos) << trace.lines[0];
        }
    }
    sorvane::lib::ap00Cmn.objParts = nullptr;
}

TEST_F(PlayerTest, OperationsWithoutAModuleRaiseNotInitialised) {
    TElPlayer player;
    // The out parameter that CanSetVolume writes.
    bool canSet = false;
    const std::vector<std::pair<const char*, std::function<void()>>> operations = {
        {"Open", [&] { player.Open(); }},
        {"InitStream", [&] { player.InitStream(); }},
        {"Play", [&] { player.Play(); }},
        {"Pause", [&] { player.Pause(); }},
        {"Resume", [&] { player.Resume(); }},
        {"Close", [&] { player.Close(); }},
        {"GetPos", [&] { player.GetPos(); }},
        {"GetSize", [&] { player.GetSize(); }},
        {"GetPlayerMode", [&] { player.GetPlayerMode(); }},
        {"GetVolume", [&] { player.GetVolume(); }},
        {"CanSetVolume", [&] { player.CanSetVolume(canSet); }},
        {"HasEQ", [&] { player.HasEQ(); }},
    };
    // Queries such as GetPos also raise code 11 rather than answering a value.
    for (const auto& [name, call] : operations) {
        EXPECT_EQ(raisedCode(call), 11) << name;
    }
}

// Setters: without a module they store only; with one they pass the value on (with the other
// value of a pair) and store it only when the module took it.
TEST_F(PlayerTest, SettersPassTheirValueOnAndStoreItOnlyWhenTaken) {
    // entry is the module call the stub refuses; call is the exact recorded call, with h standing
    // for the handle.
    struct Case {
        const char* entry;
        std::function<void(TElPlayer&)> set;
        std::function<bool(const TElPlayer&)> stored;
        std::string call;
    };
    // Paired values travel together with the other value of the pair, taken at its default.
    // SetStartPos(250) sends limits 250,0, and SetBuffersCount(4) sends 4 with the default size
    // 16384. SetBufferSize(8196) sends the default count 8 with 8196.
    const std::vector<Case> cases = {
        {"ESSetInputMode", [](TElPlayer& p) { p.SetInputMode(TElSInputMode::imCallback); },
         [](const TElPlayer& p) { return p.InputMode() == TElSInputMode::imCallback; },
         "ESSetInputMode(h,1)"},
        {"ESSetInputName", [](TElPlayer& p) { p.SetInputName(sorvane::platform::ansi("/曲/a.mp3")); },
         [](const TElPlayer& p) { return p.InputName() == sorvane::platform::ansi("/曲/a.mp3"); },
         "ESSetInputName(h,/曲/a.mp3)"},
        {"ESSetOutputMode", [](TElPlayer& p) { p.SetOutputMode(TElSOutputMode::omFile); },
         [](const TElPlayer& p) { return p.OutputMode() == TElSOutputMode::omFile; }, "ESSetOutputMode(h,1)"},
        {"ESSetOutputName", [](TElPlayer& p) { p.SetOutputName("/tmp/x.wav"); },
         [](const TElPlayer& p) { return p.OutputName() == "/tmp/x.wav"; }, "ESSetOutputName(h,/tmp/x.wav)"},
        {"ESSetPriority", [](TElPlayer& p) { p.SetPriority(3); },
         [](const TElPlayer& p) { return p.Priority() == 3; }, "ESSetPriority(h,3)"},
        {"ESSetLimits", [](TElPlayer& p) { p.SetStartPos(250); },
         [](const TElPlayer& p) { return p.StartPos() == 250; }, "ESSetLimits(h,250,0)"},
        {"ESSetLimits", [](TElPlayer& p) { p.SetEndPos(900); },
         [](const TElPlayer& p) { return p.EndPos() == 900; }, "ESSetLimits(h,0,900)"},
        {"ESSetBuffers", [](TElPlayer& p) { p.SetBuffersCount(4); },
         [](const TElPlayer& p) { return p.BuffersCount() == 4; }, "ESSetBuffers(h,4,16384)"},
        {"ESSetBuffers", [](TElPlayer& p) { p.SetBufferSize(8196); },
         [](const TElPlayer& p) { return p.BufferSize() == 8196; }, "ESSetBuffers(h,8,8196)"},
        {"ESSetDevNum", [](TElPlayer& p) { p.SetOutputDevNum(-1); },
         [](const TElPlayer& p) { return p.OutputDevNum() == -1; }, "ESSetDevNum(h,-1)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        {
            // Without a module the setter stores the value and makes no call.
            TElPlayer unloaded;
            c.set(unloaded);
            EXPECT_TRUE(c.stored(unloaded));
        }
        // The collection is cleared at the end of each case, which frees and unloads the players
        // made for that case.
        TElPlayer& player = loadedPlayer();
        c.set(player);
        EXPECT_TRUE(c.stored(player));
        EXPECT_EQ(calls(), std::vector<std::string>{c.call});

        // Refused, even with code 0: raised, and the value is not stored.
        for (const int code : {6, 0}) {
            // A fresh player for each code, so the stored value is checked against the defaults
            // and not against an earlier case's value.
            TElPlayer& refusing = loadedPlayer();
            stub_->failCall = c.entry;
            stub_->failCode = code;
            // Setters raise even for code 0, unlike the operations below, which raise only above
            // zero.
            EXPECT_EQ(raisedCode([&] { c.set(refusing); }), code);
            EXPECT_EQ(refusing.LastError(), code);
            EXPECT_FALSE(c.stored(refusing));
            // Cleared so that the next case's successful setter is not refused.
            stub_->failCall.clear();
        }
        // Frees every player of this case; loadedPlayer clears the calls this records.
        manager_.Players().Clear();
    }
}

TEST_F(PlayerTest, OpenInitStreamAndPlayPassTheSettingsInOrder) {
    TElPlayer& player = loadedPlayer();
    // These setters already pass their values on to the loaded module; the clear below keeps only
    // the calls Open makes.
    player.SetInputName("/music/a.mp3");
    player.SetStartPos(10);
    player.SetEndPos(20);
    stub_->calls.clear();

    stub_->failCall = "ESSetPriority";  // a refused priority does not stop the opening
    player.Open();
    // Open passes on every setting it keeps, in this fixed order. The output name is empty because
    // it was never set, and the priority keeps its default 0.
    EXPECT_EQ(calls(), (std::vector<std::string>{"ESSetInputMode(h,0)", "ESSetInputName(h,/music/a.mp3)",
                                                 "ESSetOutputMode(h,0)", "ESSetOutputName(h,)",
                                                 "ESSetPriority(h,0)", "ESOpen(h)"}));
    stub_->failCall.clear();

    stub_->calls.clear();
    // InitStream passes on the device number before starting the stream.
    player.InitStream();
    EXPECT_EQ(calls(), (std::vector<std::string>{"ESSetDevNum(h,0)", "ESInitStream(h)"}));

    // Not all three output handlers: no output callbacks; the volume cannot be set.
    player.OnOutput = [](TElPlayer&, void*, int, int, int, int, bool&) {};
    // Only OnOutput is set, so ESUseOutCB gets 0. The stub's default ESCanSetVolume answer of 0
    // means no volume is read or written.
    stub_->calls.clear();
    player.Play();
    EXPECT_EQ(calls(),
              (std::vector<std::string>{"ESSetLimits(h,10,20)", "ESSetLimits(h,10,20)", "ESSetWindow(h,0)",
                                        "ESUseOutCB(h,0)", "ESPlay(h)", "ESCanSetVolume(h)"}));

    // All three handlers, a volume that can be set: its two halves are exchanged.
    player.OnOutputInit = [](TElPlayer&, bool&) {};
    player.OnOutputDone = [](TElPlayer&, bool&) {};
    // With a volume that can be set, Play reads the volume and writes it back.
    stub_->canSetVolume = 1;
    // The halves 0x1111 and 0x2222 are exchanged: 0x22221111 is 8738*65536 + 4369 = 572657937, the
    // decimal the stub records.
    stub_->volume = 0x1111'2222;
    stub_->calls.clear();
    player.Play();
    const std::vector<std::string> expected = {"ESSetLimits(h,10,20)",
                                               "ESSetLimits(h,10,20)",
                                               "ESSetWindow(h,0)",
                                               "ESUseOutCB(h,1)",
                                               "ESPlay(h)",
                                               "ESCanSetVolume(h)",
                                               "ESGetVolume(h)",
                                               "ESSetVolume(h," + std::to_string(0x2222'1111u) + ")"};
    EXPECT_EQ(calls(), expected);

    // A volume query that fails follows the error rule.
    stub_->failCall = "ESCanSetVolume";
    // A code above zero on the query raises it out of Play.
    stub_->failCode = 1;
    EXPECT_EQ(raisedCode([&] { player.Play(); }), 1);
}

// For these operations a refused call raises only when the code is above zero; code 0 is quiet but
// still recorded in LastError.
TEST_F(PlayerTest, FailedOperationsRaiseOnlyForACodeAboveZero) {
    struct Case {
        const char* entry;
        std::function<void(TElPlayer&)> call;
    };
    const std::vector<Case> cases = {
        {"ESOpen", [](TElPlayer& p) { p.Open(); }},
        {"ESInitStream", [](TElPlayer& p) { p.InitStream(); }},
        {"ESPlay", [](TElPlayer& p) { p.Play(); }},
        {"ESPause", [](TElPlayer& p) { p.Pause(); }},
        {"ESResume", [](TElPlayer& p) { p.Resume(); }},
        {"ESClose", [](TElPlayer& p) { p.Close(); }},
        {"ESGetPos", [](TElPlayer& p) { p.GetPos(); }},
        {"ESGetSize", [](TElPlayer& p) { p.GetSize(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        TElPlayer& player = loadedPlayer();
        stub_->failCall = c.entry;
        stub_->failCode = 5;
        EXPECT_EQ(raisedCode([&] { c.call(player); }), 5);
        EXPECT_EQ(player.LastError(), 5);
        stub_->failCode = 0;
        // -1 is raisedCode's answer when nothing was raised.
        EXPECT_EQ(raisedCode([&] { c.call(player); }), -1);
        EXPECT_EQ(player.LastError(), 0);
        stub_->failCall.clear();
    }

    TElPlayer& player = loadedPlayer();
    // The module's answers are passed through as they are.
    stub_->position = 1234;
    stub_->length = 98765;
    stub_->playerMode = 0x104;
    EXPECT_EQ(player.GetPos(), 1234);
    EXPECT_EQ(player.GetSize(), 98765);
    EXPECT_EQ(player.GetPlayerMode(), 0x104);
    stub_->failCall = "ESGetPos";
    stub_->failCode = 0;
    EXPECT_EQ(player.GetPos(), -1);  // quietly passed on
}

// Paused changes only when the module accepted the call, and Close clears it.
TEST_F(PlayerTest, PausedFlagFollowsTheModulesAnswers) {
    TElPlayer& player = loadedPlayer();
    player.Pause();
    EXPECT_TRUE(player.Paused());
    player.Resume();
    EXPECT_FALSE(player.Paused());
    player.Pause();
    player.Close();
    EXPECT_FALSE(player.Paused());

    player.Pause();
    stub_->failCall = "ESResume";
    // Code 0 does not raise, yet the resume was still refused, so the flag is left set.
    stub_->failCode = 0;
    player.Resume();
    EXPECT_TRUE(player.Paused()) << "a refused resume leaves the player paused";
}

TEST_F(PlayerTest, VolumeAndEqualiser) {
    TElPlayer& player = loadedPlayer();
    // Only the low half, 0x1234 of 0xABCD1234, is returned.
    stub_->volume = 0xABCD'1234;
    EXPECT_EQ(player.GetVolume(), 0x1234);

    // A failed volume query raises for the wave device whatever the code; other outputs read 0.
    stub_->failCall = "ESGetVolume";
    stub_->failCode = 0;
    // The default output is the wave device, so even code 0 raises here.
    EXPECT_EQ(raisedCode([&] { player.GetVolume(); }), 0);
    // Changing the output mode is a setter call the stub accepts, since only ESGetVolume is
    // refused.
    player.SetOutputMode(TElSOutputMode::omFile);
    EXPECT_EQ(player.GetVolume(), 0);
    stub_->failCall.clear();

    bool canSet = true;
    // The query succeeds, so CanSetVolume answers true, and it writes the module's 0 into canSet
    // as false.
    stub_->canSetVolume = 0;
    EXPECT_TRUE(player.CanSetVolume(canSet));
    EXPECT_FALSE(canSet);

    // Without an equaliser the setting stays as it was and the module is not asked to use one.
    stub_->calls.clear();
    // The stub's default hasEQ is 0, so only the question is asked.
    player.SetUseEqualizer(true);
    EXPECT_FALSE(player.UseEqualizer());
    EXPECT_EQ(calls(), (std::vector<std::string>{"ESHasEQ(h)"}));

    stub_->hasEQ = 1;
    stub_->calls.clear();
    player.SetUseEqualizer(true);
    EXPECT_TRUE(player.UseEqualizer());
    EXPECT_EQ(calls(), (std::vector<std::string>{"ESHasEQ(h)", "ESUseEQ(h,1)"}));
    stub_->failCall = "ESUseEQ";
    stub_->failCode = 1;
    // The refused ESUseEQ raises its code 1 and leaves the stored true in place.
    EXPECT_EQ(raisedCode([&] { player.SetUseEqualizer(false); }), 1);
    EXPECT_TRUE(player.UseEqualizer());

    TElPlayer unloaded;
    // Without a module the value is stored with no equaliser check.
    unloaded.SetUseEqualizer(true);
    EXPECT_TRUE(unloaded.UseEqualizer());
}

// The callbacks as a module calls them: from a thread of its own.
template <typename Call>
int32_t fromModuleThread(Call call) {
    // -1 is never a callback answer, so a call that did not run cannot pass for 0 or 1.
    int32_t result = -1;
    // The thread is joined before returning, so the captured references outlive it.
    std::thread module([&] { result = call(); });
    module.join();
    return result;
}

TEST_F(PlayerTest, CallbacksWithoutHandlersAnswerFalse) {
    // Loaded, but no event handler is set.
    loadedPlayer();
    StubState& s = *stub_;
    intptr_t stream = 7;
    uint8_t canSeek = 0;
    int32_t value = 0;
    char buffer[4] = {};
    // s.output, s.action and the input callbacks are what the player registered with the stub.
    // outputUser and inputUser are the player addresses it passed along with them.
    EXPECT_EQ(fromModuleThread([&] { return s.output(buffer, 16, 2, 44100, 4, s.outputUser); }), 0);
    // Action 1 reaches OnOutputInit and action 0 reaches OnOutputDone, as the next test shows.
    EXPECT_EQ(fromModuleThread([&] { return s.action(1, s.outputUser); }), 0);
    EXPECT_EQ(fromModuleThread([&] { return s.action(0, s.outputUser); }), 0);
    EXPECT_EQ(fromModuleThread([&] { return s.inputOpen(s.inputUser, &stream, &canSeek); }), 0);
    EXPECT_EQ(fromModuleThread([&] { return s.inputClose(s.inputUser, stream); }), 0);
    EXPECT_EQ(fromModuleThread([&] { return s.inputGetSize(s.inputUser, stream, &value); }), 0);
    EXPECT_EQ(fromModuleThread([&] { return s.inputSeek(s.inputUser, stream, &value, 0); }), 0);
    EXPECT_EQ(fromModuleThread([&] { return s.inputRead(s.inputUser, stream, buffer, 4, &value); }), 0);
    // Without an open handler the stream value is left as it was.
    EXPECT_EQ(stream, 7);
}

TEST_F(PlayerTest, CallbacksRaiseTheEventsWithTheirArguments) {
    TElPlayer& player = loadedPlayer();
    std::vector<std::string> seen;
    player.OnOutputInit = [&](TElPlayer& sender, bool& success) {
        // std::to_string on a bool gives "1" or "0", so "init 11" means the sender was this player
        // and success came in true.
        seen.push_back("init " + std::to_string(&sender == &player) + std::to_string(success));
    };
    player.OnOutputDone = [&](TElPlayer&, bool& success) {
        seen.push_back("done " + std::to_string(success));
        // Clearing success makes action 0 answer 0 further down.
        success = false;
    };
    player.OnOutput = [&](TElPlayer&, void* data, int bits, int channels, int rate, int size, bool& success) {
        seen.push_back("output " + std::string(static_cast<char*>(data), 2) + " " + std::to_string(bits) +
                       " " + std::to_string(channels) + " " + std::to_string(rate) + " " +
                       std::to_string(size) + " " + std::to_string(success));
    };
    // Input handlers receive success as false ("open 0") and must set it, while output handlers
    // receive it as true.
    player.OnInputOpen = [&](TElPlayer&, intptr_t& userData, bool& canSetPos, bool& success) {
        seen.push_back("open " + std::to_string(success));
        // 99 becomes the stream handle the module holds, and it is handed back to the close
        // handler.
        userData = 99;
        canSetPos = true;
        success = true;
    };
    // This handler leaves success as given, true ("close 99 1"), so the close answers 1.
    player.OnInputClose = [&](TElPlayer&, intptr_t userData, bool& success) {
        seen.push_back("close " + std::to_string(userData) + " " + std::to_string(success));
    };
    player.OnInputGetSize = [&](TElPlayer&, intptr_t, int& size, bool& success) {
        seen.push_back("size " + std::to_string(success));
        size = 4096;
        success = true;
    };
    player.OnInputSeek = [&](TElPlayer&, intptr_t, int& newPos, int seekMode, bool& success) {
        seen.push_back("seek " + std::to_string(newPos) + " " + std::to_string(seekMode) + " " +
                       std::to_string(success));
        newPos = 128;
        success = true;
    };
    player.OnInputRead = [&](TElPlayer&, intptr_t, void* buffer, int bytesToRead, int& bytesRead,
                             bool& success) {
        seen.push_back("read " + std::to_string(bytesToRead) + " " + std::to_string(success));
        static_cast<char*>(buffer)[0] = 'Z';
        bytesRead = 1;
        success = true;
    };

    StubState& s = *stub_;
    char samples[] = "ab";
    // Each answer is the handler's final success as 1 or 0.
    EXPECT_EQ(fromModuleThread([&] { return s.action(1, s.outputUser); }), 1);
    EXPECT_EQ(fromModuleThread([&] { return s.output(samples, 16, 2, 44100, 2, s.outputUser); }), 1);
    EXPECT_EQ(fromModuleThread([&] { return s.action(0, s.outputUser); }), 0);
    intptr_t stream = 0;
    uint8_t canSeek = 0;
    EXPECT_EQ(fromModuleThread([&] { return s.inputOpen(s.inputUser, &stream, &canSeek); }), 1);
    EXPECT_EQ(stream, 99);
    // canSetPos true reaches the module as the byte 1.
    EXPECT_EQ(canSeek, 1);
    int32_t value = 0;
    EXPECT_EQ(fromModuleThread([&] { return s.inputGetSize(s.inputUser, stream, &value); }), 1);
    EXPECT_EQ(value, 4096);
    value = 64;
    // Seek mode 2 is passed through as given, and the handler's new position 128 is written back
    // into value.
    EXPECT_EQ(fromModuleThread([&] { return s.inputSeek(s.inputUser, stream, &value, 2); }), 1);
    EXPECT_EQ(value, 128);
    char buffer[8] = {};
    EXPECT_EQ(fromModuleThread([&] { return s.inputRead(s.inputUser, stream, buffer, 8, &value); }), 1);
    EXPECT_EQ(value, 1);
    EXPECT_EQ(buffer[0], 'Z');
    EXPECT_EQ(fromModuleThread([&] { return s.inputClose(s.inputUser, stream); }), 1);

    // The order in which events arrived, with the success each handler was given.
    EXPECT_EQ(seen, (std::vector<std::string>{"init 11", "output ab 16 2 44100 2 1", "done 1", "open 0",
                                              "size 0", "seek 64 2 0", "read 8 0", "close 99 1"}));

    // A handler that throws answers false; nothing crosses into the module.
    player.OnOutput = [](TElPlayer&, void*, int, int, int, int, bool&) {
        // The exception is caught in the player, so the callback answers 0.
        throw std::runtime_error("handler");
    };
    EXPECT_EQ(fromModuleThread([&] { return s.output(samples, 16, 2, 44100, 2, s.outputUser); }), 0);
}

TEST_F(PlayerTest, FindPlayerMatchesExtensionsWithoutCaseAmongInitialisedPlayers) {
    TElPlayers& players = manager_.Players();
    // It has a path but no module, so FindPlayer never considers it.
    TElPlayer& notLoaded = players.Add();
    notLoaded.SetPathToDLL(kStubEsp);
    TElPlayer& first = loadedPlayer();
    TElPlayer& second = loadedPlayer();
    ASSERT_EQ(players.Count(), 3);

    // The match ignores case: ".MP3" meets ".mp3" and ".wav" meets ".Wav". second matches too, but
    // first comes earlier and is returned.
    EXPECT_EQ(manager_.FindPlayer(".MP3"), &first);
    EXPECT_EQ(manager_.FindPlayer(".wav"), &first);
    EXPECT_EQ(manager_.FindPlayer(".ogg"), nullptr);
    // An entry that is only "." does not match ".", while the rest of the list still matches.
    stub_->extensions = ".;.mp3";
    EXPECT_EQ(manager_.FindPlayer("."), nullptr);
    EXPECT_EQ(manager_.FindPlayer(".mp3"), &first);

    // Players that cannot tell their extensions are passed over.
    stub_->textsFail = true;
    // Both loaded players now fail their text queries, so neither can match.
    EXPECT_EQ(manager_.FindPlayer(".MP3"), nullptr);
    (void)second;
}

TEST_F(PlayerTest, CollectionAddsFreesAndCopiesItems) {
    TElPlayers& players = manager_.Players();
    EXPECT_EQ(players.Owner(), &manager_);
    TElPlayer& a = players.Add();
    a.SetInputName("a.mp3");
    a.SetBufferSize(8196);
    a.SetPathToDLL(kStubEsp);
    a.OnOutputInit = [](TElPlayer&, bool&) {};
    // Added after a, so it takes index 1.
    TElPlayer& loaded = loadedPlayer();
    EXPECT_EQ(a.Index(), 0);
    EXPECT_EQ(loaded.Index(), 1);
    EXPECT_EQ(&players.Items(1), &loaded);
    // An index past the end throws rather than answering an item.
    EXPECT_THROW(players.Items(2), sorvane::platform::ListError);

    // Freeing an item unloads its module.
    players.Delete(1);
    // Only the loaded item made a module call, the deinit recorded here.
    EXPECT_EQ(players.Count(), 1);
    EXPECT_EQ(calls(), (std::vector<std::string>{"ESDeInitModule(h)"}));

    TElPlayerMan other;
    // The items are copied with their settings, path and handlers, but not the loaded module; each
    // copy belongs to the other collection.
    other.SetPlayers(players);
    ASSERT_EQ(other.Players().Count(), 1);
    const TElPlayer& copy = other.Players().Items(0);
    EXPECT_NE(&copy, &a);
    EXPECT_EQ(copy.InputName(), "a.mp3");
    EXPECT_EQ(copy.BufferSize(), 8196);
    EXPECT_EQ(copy.PathToDLL(), kStubEsp);
    EXPECT_TRUE(static_cast<bool>(copy.OnOutputInit));
    EXPECT_FALSE(copy.Initialized());
    EXPECT_EQ(copy.Collection(), &other.Players());
}

TEST_F(PlayerTest, DestroyingTheManagerUnloadsEveryModule) {
    {
        TElPlayerMan manager;
        for (int i = 0; i < 2; ++i) {
            TElPlayer& player = manager.Players().Add();
            player.SetPathToDLL(kStubEsp);
            player.LoadModule();
        }
        stub_->calls.clear();
    }
    // One deinit for each loaded player, all made as the manager is destroyed.
    EXPECT_EQ(calls(), (std::vector<std::string>{"ESDeInitModule(h)", "ESDeInitModule(h)"}));
}

TEST_F(PlayerTest, LoadDecoderModulesTakesEveryUsableEspFileOfTheFolder) {
    TempDir dir;
    namespace fs = std::filesystem;
    // Only one.esp and TWO.ESP are taken; the ".esp" match ignores case. Passed over: the stub
    // missing an entry, a non-library, a ".so" name, a folder, and a file others may write to.
    fs::copy_file(kStubEsp, dir.file("one.esp"));
    fs::copy_file(kStubEsp, dir.file("TWO.ESP"));
    fs::copy_file(kStubNoEseq, dir.file("incomplete.esp"));
    dir.write("broken.esp", "no library");
    fs::copy_file(kStubEsp, dir.file("library.so"));
    dir.mkdir("folder.esp");
    fs::copy_file(kStubEsp, dir.file("shared.esp"));
    fs::permissions(dir.file("shared.esp"), fs::perms::others_write, fs::perm_options::add);

    const int added = LoadDecoderModules(manager_, sorvane::platform::fromUtf8(dir.path()));
    EXPECT_EQ(added, 2);
    TElPlayers& players = manager_.Players();
    ASSERT_EQ(players.Count(), 2);
    std::vector<std::string> names;
    for (int i = 0; i < players.Count(); ++i) {
        const TElPlayer& player = players.Items(i);
        EXPECT_TRUE(player.Initialized());
        EXPECT_EQ(player.InputMode(), TElSInputMode::imFile);
        EXPECT_EQ(player.OutputMode(), TElSOutputMode::omMMSystem);
        // Loaded modules get device -1, while the other settings keep their defaults.
        EXPECT_EQ(player.OutputDevNum(), -1);
        names.push_back(fs::path(player.PathToDLL()).filename().string());
    }
    // Folder order is not fixed, so the names are sorted; "TWO.ESP" sorts before "one.esp" because
    // byte order puts upper case first.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"TWO.ESP", "one.esp"}));
    EXPECT_NE(manager_.FindPlayer(".MP3"), nullptr);

    TempDir empty;
    TElPlayerMan none;
    EXPECT_EQ(LoadDecoderModules(none, sorvane::platform::fromUtf8(empty.path())), 0);
    EXPECT_EQ(none.FindPlayer(".MP3"), nullptr);

    // A folder that others may write to gives no module at all.
    fs::permissions(dir.path(), fs::perms::others_write, fs::perm_options::add);
    // The same folder, now writable by others, yields nothing, even the two files taken before.
    TElPlayerMan open;
    EXPECT_EQ(LoadDecoderModules(open, sorvane::platform::fromUtf8(dir.path())), 0);
    EXPECT_EQ(open.Players().Count(), 0);
}

// Our MP3 module driven the way the MP3 list plays a file, into a WAV file instead of a device.
TEST(PlayerWithMp3ModuleTest, PlaysAFileToItsEndThroughTheStates) {
    using sorvane::testing::kSamplesPerFrame;
    using sorvane::testing::kSilentFrameRate;
    TempDir dir;
    // A file of 30 silent frames.
    const std::string mp3 = dir.write("song.mp3", sorvane::testing::silentMp3(30));
    TElPlayerMan manager;
    TElPlayer& player = manager.Players().Add();
    player.SetPathToDLL(kMpg123Esp);
    player.LoadModule();
    // Found through the extensions the module reports.
    ASSERT_EQ(manager.FindPlayer(".MP3"), &player);
    player.SetOutputMode(TElSOutputMode::omFile);
    player.SetOutputName(sorvane::platform::fromUtf8(dir.file("song.wav")));
    player.SetOutputDevNum(-1);
    player.SetBuffersCount(8);
    player.SetBufferSize(8196);

    for (int round = 0; round < 2; ++round) {  // a file that repeats is closed and opened again
        SCOPED_TRACE(round);
        // Closes only a player that is not idle; in the first round it is already at mode 0.
        if (player.GetPlayerMode() != 0) player.Close();
        EXPECT_EQ(player.GetPlayerMode(), 0);
        player.SetInputName(sorvane::platform::fromUtf8(mp3));
        player.Open();
        player.InitStream();
        // The 30 frames give 30*kSamplesPerFrame samples, scaled by 1000 over kSilentFrameRate.
        EXPECT_EQ(player.GetSize(), 30 * kSamplesPerFrame * 1000 / kSilentFrameRate);
        player.Play();
        // The wait treats 3 in the mode's low byte as the file having played to its end.
        EXPECT_TRUE(sorvane::testing::waitUntil([&] { return (player.GetPlayerMode() & 0xFF) == 3; },
                                                "the file played to its end"));
        // At the end the position has reached the size.
        EXPECT_EQ(player.GetPos(), player.GetSize());
    }
    player.UnloadModule();
    const std::string wav = sorvane::testing::readFile(dir.file("song.wav"));
    // A 44-byte WAV header plus 4 bytes for each of the 30 frames' samples. That is one round's
    // worth of audio, though the file was played twice.
    EXPECT_EQ(wav.size(), 44u + 30u * kSamplesPerFrame * 4u);
}

}  // namespace
