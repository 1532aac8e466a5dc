#pragma once
// Calmira's calendar window started from a program folder in a temporary folder, with a fixed
// clock, a fixed screen, scripted message boxes and the recording starter; the day picture, the
// diary folder with an all-days timer file and a diary program are in place.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <memory>
#include <string>
#include <vector>

#include "lib/cmn/ap00_cmn.h"
#include "lib/cmn/zu_parts.h"
#include "platform/app/screens.h"
#include "platform/app/scripted_dialogs.h"
#include "platform/core/datetime.h"
#include "platform/fs/files.h"
#include "platform/fs/program.h"
#include "platform/process/process_backend.h"
#include "platform/process/recording_backend.h"
#include "programs/calmira/ap_main.h"
#include "tests/support/program_window.h"

namespace sorvane::calmira::fixtures {

// A trace object that keeps every detail line and every routine entered.
class RecordingParts final : public lib::TZuParts {
public:
    bool Init(std::string_view, std::string_view) override { return true; }
    void Start(std::string_view) override {}
    void Enter(std::string_view, std::string_view routine) override { entered.emplace_back(routine); }
    void Exit() override {}
    void Message(std::string_view, std::string_view, std::string_view) override {}
    void Track(std::string_view text) override { tracks.emplace_back(text); }
    void End() override {}

    // Whether a detail line starts with `head`.
    bool tracked(const std::string& head) const {
        for (const std::string& t : tracks)
            if (t.rfind(head, 0) == 0) return true;
        return false;
    }

    std::vector<std::string> tracks;
    std::vector<std::string> entered;
};

class CalmiraWindow : public sorvane::testing::ProgramWindow<TApForm1> {
protected:
    CalmiraWindow() {
        // Tuesday 6 January 2026: season 1, week 2, weekday 3 of the week-based year 2026.
        fixClock(platform::EncodeDateTime(2026, 1, 6, 9, 0, 0));
        useTrace(parts_);
        dir_.mkdir("bin/param");
        QImage picture(40, 60, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        picture.save(QString::fromStdString(dir_.file("bin/param/day.png")), "PNG");
        diaryProg_ = dir_.write("bin/diary", "#!/bin/sh\n");
        zust_ = dir_.mkdir("zust");
        dir_.write(
            "zust/zu00000.zust",
            "[MESSAGE] today's memo\r\n[TIMER BEGIN] all days\r\n10:00M hello\r\n10:05P [CMD] tool --now\r\n"
            "[TIMER END]\r\n");
        writeIni("");
    }
    ~CalmiraWindow() override { form_.reset(); }  // before the trace object it writes to

    void writeIni(const std::string& extra) {
        dir_.write("bin/ini/Calmira.ini", "[Calmira]\r\nImageJpg=param/day.png\r\nZustDir=" + zust_ +
                                              "\r\nZustHead=zu\r\nZustProg=" + diaryProg_ + "\r\n" + extra);
    }

    TApForm1& start(const std::vector<std::string>& args = {}) { return startProgram("Calmira", args); }

    // Messages shown after the handler that caused them (posted to the event queue).
    void runPosted() { QCoreApplication::sendPostedEvents(); }

    RecordingParts parts_;
    std::string diaryProg_;
    std::string zust_;
};

}  // namespace sorvane::calmira::fixtures
