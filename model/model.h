// model.h - the landing-gear load model.  (placeholder, filled in next)
#pragma once
