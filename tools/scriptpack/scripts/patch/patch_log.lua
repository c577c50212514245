-- The development patch: leaves a mark that a downloaded, verified package ran.
print("hot patch: development package running")
return true
