#pragma once

// The currency screens that others open by name: "MoneyGetVC",
// "KXMyTaskList" and "MyWalletVC". Harmless to repeat.
namespace WalletScreens {

bool registerAll();

} // namespace WalletScreens
