#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

// Steps that each finish later (a question to the menu-bar server, an alert),
// run one after the other: a step gets `next` and calls it once when it is
// done. Nothing runs once context is gone.
//
//   StepChain(this)
//       .then([this](auto next) { m_extras.isExtraLoaded(id, this, [next](bool) { next(); }); })
//       .then([this](auto next) { postLaunchNotice(); next(); })
//       .run();
class StepChain {
public:
    using Next = std::function<void()>;
    using Step = std::function<void(Next next)>;

    explicit StepChain(QObject* context) : m_state(std::make_shared<State>()) { m_state->context = context; }

    StepChain& then(Step step)
    {
        m_state->steps.push_back(std::move(step));
        return *this;
    }

    // Runs the steps, then done.
    void run(Next done = {})
    {
        if (done)
            m_state->steps.push_back([done = std::move(done)](Next next) {
                done();
                next();
            });
        advance(m_state);
    }

private:
    struct State {
        QPointer<QObject> context;
        std::vector<Step> steps;
        std::size_t index = 0;
    };

    static void advance(const std::shared_ptr<State>& state)
    {
        if (!state->context || state->index >= state->steps.size())
            return;
        Step& step = state->steps[state->index++];
        step([state, ran = std::make_shared<bool>(false)] {
            if (*ran)
                return;
            *ran = true;
            advance(state);
        });
    }

    std::shared_ptr<State> m_state;
};
