#pragma once

#include <QString>
#include <chrono>
#include <optional>

// Decides when a label's text is news for assistive technologies: once it has
// stood unchanged for a while (a frame) and differs from the last one told.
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
    // When to look again, if anything is pending.
    std::optional<TimePoint> NextCheck() const {
        return pending_ ? std::optional(changedAt_ + settle_) : std::nullopt;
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
