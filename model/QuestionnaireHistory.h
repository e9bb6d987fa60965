// The undo and redo history of a questionnaire as whole states, so that one step back brings
// back everything that a click changed, what the rules moved with it included.
#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <vector>

#include "model/FormFields.h"
#include "model/Questionnaire.h"

namespace vvgron {

// How many steps undo reaches back, and how many bytes of text the kept states may hold (a
// memo may hold megabytes); the oldest steps beyond either are forgotten, the last one never.
inline constexpr std::size_t kHistoryDepth = 100;
inline constexpr std::size_t kHistoryTextBytes = 32u << 20;

// What made a recorded step. Typing into one field (the quantity counts as one) merges with
// the typing recorded just before it into the same field.
struct HistoryStep {
    std::optional<FormField> typedField;  // nothing: a choice, an open or anything else
};

class QuestionnaireHistory {
public:
    // Starts at `present`, with nothing to undo or redo. Precondition: depth >= 1.
    explicit QuestionnaireHistory(const Questionnaire& present, std::size_t depth = kHistoryDepth,
                                  std::size_t textBytes = kHistoryTextBytes);

    // Makes `now` the present state when it differs from the present one in more than the
    // lists' current items (which the focus moves), which undo then brings back; what could
    // be redone is dropped. A typing step into the field of the step
    // recorded last, with no other step, undo or redo since, only updates that step. Returns
    // whether the present state changed.
    bool Record(const Questionnaire& now, HistoryStep step = {});

    bool CanUndo() const { return !undo_.empty(); }
    bool CanRedo() const { return !redo_.empty(); }
    // How many steps Undo can take now.
    std::size_t UndoDepth() const { return undo_.size(); }
    // Each moves one step and returns whether it did; Present() is then the state to show.
    bool Undo();
    bool Redo();

    const Questionnaire& Present() const { return present_; }

private:
    void ForgetOldest();
    // Makes the last state of `from` the present one, and the present one the last of `to`;
    // false when `from` is empty.
    bool Step(std::deque<Questionnaire>& from, std::deque<Questionnaire>& to);

    std::deque<Questionnaire> undo_;  // oldest first
    std::deque<Questionnaire> redo_;  // the next to redo last
    Questionnaire present_;
    std::optional<FormField> mergeableField_;  // the field that the last step typed into
    std::size_t depth_;
    std::size_t textBytes_;
    std::size_t keptTextBytes_ = 0;  // of the states in undo_ and redo_
};

// The bytes of text that the form of `questionnaire` holds.
std::size_t FormTextBytes(const Questionnaire& questionnaire);

// Whether two questionnaires are in the same state: lists with their checked, enabled and
// current items, the selection, the form and the memo's visibility.
bool SameState(const Questionnaire& a, const Questionnaire& b);

// The changes that a view of `from` shows to become a view of `to`, in the order that the
// questionnaire itself reports them: per list its current item, its options' enabled flags and
// its checked option; then the codes (for the order code and the designation), the memo's
// visibility, each other text and the quantity.
std::vector<QuestionnaireChange> ChangesBetween(const Questionnaire& from, const Questionnaire& to);

}  // namespace vvgron
