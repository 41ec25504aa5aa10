#pragma once

// What a load of a model takes.

// The generations of levels of detail: the dialog edits OFP's only, veltrane-cli both.
enum class ModelGenerations { ofpOnly, ofpAndLater };

// Whether a load looks at what the file is before it walks it. The dialog
// compares no signature: every LOD that is not P3DM is walked as SP3X.
// Identified by its signatures, a file must begin with MLOD and each of its
// LODs with SP3X or P3DM; a binarized model (ODOL) and a Git LFS pointer are
// named as what they are, and anything else as not an MLOD model.
enum class ModelIdentification { none, bySignatures };
