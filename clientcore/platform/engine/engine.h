// The headless engine in one include: scene objects, components, scenes,
// routines, the engine and its current instance, application settings,
// resources, asset bundles and downloads.
// Thread-safety: see each header; all of it is for the engine's main thread.
#pragma once

#include "clientcore/platform/engine/application.h"
#include "clientcore/platform/engine/asset_bundle.h"
#include "clientcore/platform/engine/component.h"
#include "clientcore/platform/engine/download_handle.h"
#include "clientcore/platform/engine/downloads.h"
#include "clientcore/platform/engine/headless_engine.h"
#include "clientcore/platform/engine/resources.h"
#include "clientcore/platform/engine/routine.h"
#include "clientcore/platform/engine/scene.h"
#include "clientcore/platform/engine/scene_object.h"
