#pragma once
namespace app { int run(); }
