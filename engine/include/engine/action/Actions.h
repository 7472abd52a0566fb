#pragma once

// Every action in one include, for game code.
#include "engine/action/Action.h"
#include "engine/action/ActionComposites.h"
#include "engine/action/ActionEase.h"
#include "engine/action/ActionFade.h"
#include "engine/action/ActionInstants.h"
#include "engine/action/ActionJump.h"
#include "engine/action/ActionManager.h"
#include "engine/action/ActionMove.h"
#include "engine/action/ActionRotate.h"
#include "engine/action/ActionScale.h"
#include "engine/action/ActionTint.h"
#include "engine/action/CallFunc.h"
#include "engine/action/DelayTime.h"
