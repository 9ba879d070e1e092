#pragma once

#include <QString>
#include <algorithm>
#include <chrono>
#include <optional>

// Decides when a label's text is news for assistive technologies: once it has
// stood unchanged for a while (two frames) and differs from the last one told.
// A text that changes every millisecond is never news; where it stops is,
// once.
class SettledText {
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    explicit SettledText(std::chrono::nanoseconds settle) : settle_(settle) {}

    void SetSettle(std::chrono::nanoseconds settle) { settle_ = settle; }
    // Seen with its window, not news.
    void Shown(const QString& text) {
        told_ = text;
        current_ = text;
        pending_ = false;
    }
    void Changed(const QString& text, TimePoint now) {
        current_ = text;
        changedAt_ = now;
        pending_ = current_ != told_;
    }
    // How long from `now` until the next look, if anything is pending. A
    // look already overdue, as after a late paint, is due at once.
    std::optional<std::chrono::nanoseconds> WaitFrom(TimePoint now) const {
        if (!pending_) return std::nullopt;
        return std::max(std::chrono::nanoseconds(0), changedAt_ + settle_ - now);
    }
    // The text to tell at `now`, if it has settled.
    std::optional<QString> Check(TimePoint now) {
        if (!pending_ || now < changedAt_ + settle_) return std::nullopt;
        pending_ = false;
        told_ = current_;
        return told_;
    }

private:
    std::chrono::nanoseconds settle_;
    QString told_;
    QString current_;
    TimePoint changedAt_{};
    bool pending_ = false;
};
