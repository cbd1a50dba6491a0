#pragma once

#include <QDateTime>

namespace mivra {

// Why an open session stopped capturing for a while. Only `interruption` occurs here: the capture
// backend reports one when the input device goes away.
enum class RecordingSessionPauseReason { user, interruption, leftVisit };

// The ambient recording engine's session state. `startedAt` is the moment the session started and
// survives cuts, pauses and resumes; `reason` is meaningful only while paused.
struct RecordingSessionState {
    enum class Kind { recording, paused, idle, finishing };

    Kind kind = Kind::idle;
    QDateTime startedAt;
    RecordingSessionPauseReason reason = RecordingSessionPauseReason::interruption;

    static RecordingSessionState idle() { return {}; }
    static RecordingSessionState finishing() { return {Kind::finishing, {}, {}}; }
    static RecordingSessionState recording(const QDateTime &startedAt) { return {Kind::recording, startedAt, {}}; }
    static RecordingSessionState paused(const QDateTime &startedAt, RecordingSessionPauseReason reason)
    {
        return {Kind::paused, startedAt, reason};
    }

    bool isIdle() const { return kind == Kind::idle; }

    friend bool operator==(const RecordingSessionState &a, const RecordingSessionState &b)
    {
        if (a.kind != b.kind)
            return false;
        switch (a.kind) {
        case Kind::recording:
            return a.startedAt == b.startedAt;
        case Kind::paused:
            return a.startedAt == b.startedAt && a.reason == b.reason;
        case Kind::idle:
        case Kind::finishing:
            return true;
        }
        return true;
    }
};

} // namespace mivra
