// The client's own types in the run-time type facility, so that a console
// user can name them: Client.BuildPlatform and the bundle configuration
// records Client.BundleData, Client.BundleDataState, Client.BundleBuildState,
// Client.BMConfiger and Client.BMUrls, registered into the assembly
// "Client". Each record is a class with a public parameterless constructor
// and its members as public fields (BMUrls' two URL tables excepted: the
// facility has no ordered-map type). The red-dot element component is
// registered as Client.RDControl.
//
// RegisterClientTypes() is start-up registration: call it before the first
// type-name lookup (the type-name parser lists the assemblies once); later
// calls do nothing.
// Thread-safety: registration, at start-up, on one thread.
#pragma once

namespace App {

void RegisterClientTypes();

}  // namespace App
