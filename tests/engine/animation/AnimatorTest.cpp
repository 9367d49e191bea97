// Animation parameters: creation on first use, defaults, type conflicts and triggers.

#include "engine/animation/Animator.h"
#include "engine/scene/Registry.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::TestWorld;

namespace {

class AnimatorTest : public TestWorld {
protected:
    // Runs after the TestWorld base is constructed, so there is a world to create the object in.
    // The pointer is not owned here.
    Animator* anim = GameObject::Create("Hero")->AddComponent<Animator>();
};

TEST_F(AnimatorTest, ParametersNeverSetReadAsDefaultsQuietly) {
    EXPECT_FALSE(anim->GetBool("isDead"));
    EXPECT_EQ(anim->GetInteger("state"), 0);
    EXPECT_EQ(anim->GetFloat("speed"), 0.0f);
    EXPECT_FALSE(anim->GetTrigger("throw"));
    // Consuming a trigger that was never set reports false and, as checked below, creates no
    // entry.
    EXPECT_FALSE(anim->ConsumeTrigger("throw"));
    EXPECT_TRUE(log.lines.empty());
    EXPECT_TRUE(anim->parameters().empty()) << "reading creates nothing";
}

TEST_F(AnimatorTest, ListsParametersInTheOrderTheyWereFirstSet) {
    anim->SetFloat("speed", 3.5f);
    anim->SetBool("isGrounded", true);
    anim->SetTrigger("throw");
    anim->SetInteger("lives", 2);
    anim->SetFloat("speed", 1.0f);  // an update keeps its place
    const auto& params = anim->parameters();
    ASSERT_EQ(params.size(), 4u);
    EXPECT_EQ(params[0].name, "speed");
    EXPECT_EQ(params[0].type, AnimatorParameterType::Float);
    EXPECT_EQ(params[0].floatValue, 1.0f);
    EXPECT_EQ(params[1].type, AnimatorParameterType::Bool);
    EXPECT_EQ(params[2].type, AnimatorParameterType::Trigger);
    // A trigger keeps its set state in boolValue; the type is what tells it from a bool.
    EXPECT_TRUE(params[2].boolValue);
    EXPECT_EQ(params[3].type, AnimatorParameterType::Int);
    EXPECT_EQ(params[3].intValue, 2);
}

TEST_F(AnimatorTest, UsingAParameterAsAnotherTypeIsLoggedAndRefused) {
    // The first set fixes the type. Later sets of another type are logged and change nothing, and
    // a read as another type gives that type's default, here 0 and not 2.
    anim->SetBool("victory", true);
    anim->SetFloat("victory", 2.0f);
    EXPECT_TRUE(log.Contains("\"victory\" is a bool, not a float"));
    EXPECT_EQ(anim->GetFloat("victory"), 0.0f);
    EXPECT_TRUE(anim->GetBool("victory")) << "the bool is untouched";
    anim->SetTrigger("victory");
    EXPECT_TRUE(log.Contains("\"victory\" is a bool, not a trigger"));
    // Refused sets add no second entry under the same name.
    ASSERT_EQ(anim->parameters().size(), 1u);
}

TEST_F(AnimatorTest, ATriggerStaysSetUntilConsumedOrReset) {
    anim->SetTrigger("hit");
    Step(5);
    EXPECT_TRUE(anim->GetTrigger("hit")) << "frames do not clear a trigger";
    // GetTrigger only looks; ConsumeTrigger reports the trigger and clears it, so the second call
    // gives false.
    EXPECT_TRUE(anim->ConsumeTrigger("hit"));
    EXPECT_FALSE(anim->ConsumeTrigger("hit")) << "one firing is consumed once";
    EXPECT_FALSE(anim->GetTrigger("hit"));

    anim->SetTrigger("hit");
    anim->SetTrigger("hit");  // setting twice is still one firing
    anim->ResetTrigger("hit");
    EXPECT_FALSE(anim->ConsumeTrigger("hit"));
}

TEST_F(AnimatorTest, AnimationEventsReachPlayAndSetTriggerByName) {
    // Looks the methods up by their registered names and calls them through the operation table,
    // with no direct call to Play or SetTrigger.
    const TypeInfo& type = anim->typeInfo();
    const OperationInfo* play = type.FindOperation("Play");
    const OperationInfo* trigger = type.FindOperation("SetTrigger");
    ASSERT_NE(play, nullptr);
    ASSERT_NE(trigger, nullptr);
    EXPECT_EQ(play->arg, ArgKind::Text);
    play->call(*anim, std::string("Climb"));
    trigger->call(*anim, std::string("work"));
    EXPECT_EQ(anim->currentState(), "Climb");
    EXPECT_TRUE(anim->GetTrigger("work"));
}

}  // namespace
