/*
 * Keeps undo and redo as whole copies of the questionnaire on either side of the present one.
 * Record pushes the old present and drops the redo states, while Undo and Redo move the present
 * across through Step. keptTextBytes_ counts the form texts of both stacks but not of present_, so
 * every push, pop and clear has to adjust it. The remaining functions compare two states and list
 * the changes that lead from one to the other.
 */
#include "model/QuestionnaireHistory.h"

#include <utility>

namespace vvgron {
namespace {

// The same state but for where each list's current item stands.
bool SameButCurrentItems(const Questionnaire& a, const Questionnaire& b) {
    for (int i = 0; i < kParameterCount; ++i) {
        const OptionList& x = a.List(i);
        const OptionList& y = b.List(i);
        if (x.CheckedIndex() != y.CheckedIndex())
            return false;
        for (int option = 0; option < x.OptionCount(); ++option) {
            if (x.OptionEnabled(option) != y.OptionEnabled(option))
                return false;
        }
    }
    return a.Selection() == b.Selection() && a.Fields() == b.Fields() &&
           a.MemoVisible() == b.MemoVisible();
}

}  // namespace

QuestionnaireHistory::QuestionnaireHistory(const Questionnaire& present, std::size_t depth,
                                           std::size_t textBytes)
    : present_(present), depth_(depth), textBytes_(textBytes) {
    VVGRON_EXPECTS(depth >= 1);
}

bool QuestionnaireHistory::Record(const Questionnaire& now, HistoryStep step) {
    // A state that differs only in current items is not recorded, and present_ keeps its earlier
    // items.
    if (SameButCurrentItems(now, present_)) {
        // A step other than typing into the same field still ends the typing before it.
        if (step.typedField != mergeableField_)
            mergeableField_.reset();
        return false;
    }
    // Typing "a", "ab", "abc" into one field leaves a single undo state, the one before "a". A
    // step without a typed field never merges.
    const bool merges = step.typedField && step.typedField == mergeableField_ && !undo_.empty();
    // The bytes are subtracted while the redo states still exist; clearing first would leave the
    // total too high.
    for (const Questionnaire& dropped : redo_) keptTextBytes_ -= FormTextBytes(dropped);
    redo_.clear();
    if (!merges) {
        keptTextBytes_ += FormTextBytes(present_);
        undo_.push_back(std::move(present_));
    }
    present_ = now;
    ForgetOldest();
    mergeableField_ = step.typedField;
    return true;
}

void QuestionnaireHistory::ForgetOldest() {
    // The newest undo state survives however large its text is, so the latest step can still be
    // undone. With a depth of 3, a fourth state pushes out the front one, which is the oldest.
    while (undo_.size() > 1 && (undo_.size() > depth_ || keptTextBytes_ > textBytes_)) {
        keptTextBytes_ -= FormTextBytes(undo_.front());
        undo_.pop_front();
    }
}

bool QuestionnaireHistory::Undo() {
    return Step(undo_, redo_);
}

bool QuestionnaireHistory::Redo() {
    return Step(redo_, undo_);
}

bool QuestionnaireHistory::Step(std::deque<Questionnaire>& from, std::deque<Questionnaire>& to) {
    if (from.empty())
        return false;
    // The present joins the kept states and the popped state leaves them, so the total changes by
    // the difference of their text sizes.
    keptTextBytes_ += FormTextBytes(present_);
    to.push_back(std::move(present_));
    present_ = from.back();
    from.pop_back();
    keptTextBytes_ -= FormTextBytes(present_);
    // Typing after an undo or redo starts a new step, even in the same field; merging would lose
    // the state just restored.
    mergeableField_.reset();
    return true;
}

std::size_t FormTextBytes(const Questionnaire& questionnaire) {
    std::size_t bytes = 0;
    for (const FormFieldRow& row : kFormFields) {
        // The quantity's row has a null member pointer, which must not be dereferenced.
        if (row.text != nullptr)
            bytes += (questionnaire.Fields().*row.text).size();
    }
    return bytes;
}

bool SameState(const Questionnaire& a, const Questionnaire& b) {
    // SameButCurrentItems ignores the current items, so they are compared here.
    for (int i = 0; i < kParameterCount; ++i) {
        if (a.List(i).ItemIndex() != b.List(i).ItemIndex())
            return false;
    }
    return SameButCurrentItems(a, b);
}

// Both questionnaires need the same option counts, because the options of `to` index the lists of
// `from`. MemoFocus is not produced, since focus is no part of the state.
std::vector<QuestionnaireChange> ChangesBetween(const Questionnaire& from,
                                                const Questionnaire& to) {
    using Kind = QuestionnaireChange::Kind;
    std::vector<QuestionnaireChange> changes;
    for (int i = 0; i < kParameterCount; ++i) {
        const OptionList& before = from.List(i);
        const OptionList& after = to.List(i);
        if (before.ItemIndex() != after.ItemIndex())
            changes.push_back({Kind::CurrentItem, i, after.ItemIndex()});
        for (int option = 0; option < after.OptionCount(); ++option) {
            if (before.OptionEnabled(option) != after.OptionEnabled(option))
                changes.push_back({Kind::Enabled, i, option});
        }
        if (before.CheckedIndex() != after.CheckedIndex())
            changes.push_back({Kind::Checked, i, after.CheckedIndex()});
    }
    const Form& a = from.Fields();
    const Form& b = to.Fields();
    // One Codes change covers both composed fields, even if only a typed designation differs; the
    // loop below therefore skips them to avoid reporting them twice.
    if (a.orderCode != b.orderCode || a.designation != b.designation)
        changes.push_back({Kind::Codes});
    if (from.MemoVisible() != to.MemoVisible())
        changes.push_back({Kind::MemoShown});
    for (const FormFieldRow& row : kFormFields) {
        const bool composed =
            row.field == FormField::Designation || row.field == FormField::OrderCode;
        if (row.text != nullptr && !composed && a.*row.text != b.*row.text) {
            QuestionnaireChange change{Kind::Text};
            change.field = row.field;
            changes.push_back(change);
        }
    }
    if (a.quantity != b.quantity)
        changes.push_back({Kind::Quantity});
    return changes;
}

}  // namespace vvgron
