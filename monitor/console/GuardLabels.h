#pragma once

// The labels of the monitor's guarded steps. A runtime error caught by a step's guard is
// shown as its label immediately followed by the error's text, so each label ends with the
// blank that separates the two.

namespace GuardLabel
{
inline constexpr const char *UnlockEngine = "Un-lock Engine ";
inline constexpr const char *CannotConnect = "Cannot connect to address ";
inline constexpr const char *StopEngine = "Stop Engine ";
inline constexpr const char *StartEngine = "Start Engine ";
inline constexpr const char *SetConfigOption = "Set Config Option ";
inline constexpr const char *SuspendModel = "Suspend Model ";
inline constexpr const char *ActivateModel = "Activate Model ";
inline constexpr const char *DeleteModel = "Delete Model ";
inline constexpr const char *SetParam = "Set Param ";
inline constexpr const char *GetTransCode = "Get Trans Code ";
inline constexpr const char *GetRecoveryPoints = "Get Recovery Points ";
inline constexpr const char *GetPhaseData = "Get Phase Data ";
inline constexpr const char *GetTransSchema = "Get Trans Schema ";
inline constexpr const char *DeleteFailedTrans = "Delete Failed Trans ";
inline constexpr const char *SetPhaseData = "Set Phase Data ";
inline constexpr const char *RunRecovery = "Run Recovery ";
inline constexpr const char *RegisterTransaction = "Register Transaction ";
inline constexpr const char *RefreshAll = "ERR Refresh ";
} // namespace GuardLabel
