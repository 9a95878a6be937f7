#pragma once
// The vortex-lattice engine: AVL's input texts, the automatic analyses, the
// listing readers and the sessions in which the user works with AVL.
#include "vlm/analysis_runs.h"
#include "vlm/avl_process.h"
#include "vlm/avl_scripts.h"
#include "vlm/avl_texts.h"
#include "vlm/interactive.h"
#include "vlm/listing_readers.h"
